/*
 * Keeps the logins and sessions by handle and brings a login up and down. Login opens a link and
 * puts it in links_ only once that has succeeded; Logout takes the link and its sessions out under
 * mutex_, then talks to the device without the lock. OnLost and OnEvent are called by the link and
 * pass its reports to the registered functions. mutex_ is not recursive, so no locking method and
 * no callback may be called while it is held.
 */
#include "CNetSdk.h"

#include <thread>
#include <vector>

#include "CDeviceLink.h"
#include "CSession.h"
#include "platform/Platform.h"

namespace {
// One value for each thread, so a caller must read the error on the thread whose call failed.
thread_local int t_lastError = 0;
}

CNetSdk& CNetSdk::Instance() {
    static CNetSdk* instance = new CNetSdk();  // never destroyed: callbacks may run during exit
    return *instance;
}

void CNetSdk::SetLastError(int code) { t_lastError = code; }
int CNetSdk::LastError() { return t_lastError; }

int CNetSdk::SetMessageCallback(NetSdkMessageCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(mutex_);
    messageCallback_ = callback;
    messageUser_ = user;
    return 1;
}

int CNetSdk::SetEventCallback(NetSdkEventCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(mutex_);
    eventCallback_ = callback;
    eventUser_ = user;
    return 1;
}

int CNetSdk::SetDevStateCallback(NetSdkDevStateCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(mutex_);
    devStateCallback_ = callback;
    devStateUser_ = user;
    return 1;
}

int CNetSdk::SetConnectSettings(uint32_t timeoutMs, uint32_t /*tries*/) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Zero selects the default of 5000 ms; the setting applies to logins that pass waitMs 0.
    connectTimeoutMs_ = timeoutMs > 0 ? timeoutMs : 5000;
    return 1;
}

uint32_t CNetSdk::ConnectTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connectTimeoutMs_;
}

int64_t CNetSdk::NextHandle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ++nextHandle_;
}

int64_t CNetSdk::Login(const std::string& address, uint16_t port, const std::string& user, const std::string& password,
                       NET_SDK_DEVICEINFO* info, int* error, uint32_t waitMs) {
    const int64_t handle = NextHandle();
    auto link = std::make_shared<CDeviceLink>(
        handle, [this](int64_t h) { OnLost(h); }, [this](int64_t h, const NET_SDK_EVENT& e) { OnEvent(h, e); });
    NET_SDK_DEVICEINFO received{};
    int code = link->Open(address, port, user, password, waitMs ? waitMs : ConnectTimeout(), &received);
    // NET_SDK_LOGIN_OK_NOTICE is a success too: the login is kept and the code goes to *error,
    // while the last error becomes 0. A caller must therefore judge by the returned handle, not by
    // *error.
    if (code != 0 && code != NET_SDK_LOGIN_OK_NOTICE) {
        if (error) *error = code;
        SetLastError(code);
        Dispose(std::move(link));
        return 0;
    }
    if (info) *info = received;
    if (error) *error = code;
    SetLastError(0);
    std::lock_guard<std::mutex> lock(mutex_);
    links_[handle] = std::move(link);
    return handle;
}

// Expects the caller's own reference, given with std::move. A copy left behind in the caller would
// outlive the reset, and the link would then be destroyed wherever that copy goes.
void CNetSdk::Dispose(std::shared_ptr<CDeviceLink> link) {
    if (!link) return;
    if (CCallbackWorker::OnAnyWorkerThread()) {
        // Called from one of this login's callbacks: let another thread wait for the worker.
        std::thread([doomed = std::move(link)]() mutable { doomed.reset(); }).detach();
        return;
    }
    link.reset();
}

int CNetSdk::Logout(int64_t loginHandle) {
    std::shared_ptr<CDeviceLink> link;
    std::vector<std::shared_ptr<CSession>> owned;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = links_.find(loginHandle);
        if (found == links_.end()) {
            SetLastError(NET_SDK_ERR_INVALID_HANDLE);
            return 0;
        }
        link = found->second;
        // Taken out of the map first, so a second Logout of the same handle, from another thread
        // or a callback, finds nothing and returns 0 instead of closing twice.
        links_.erase(found);
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            if (it->second->Link() == link) {
                owned.push_back(it->second);
                it = sessions_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The device ends every stream and session of a login that logs out, so they are only ended
    // here, after the connection: one bounded request, however many sessions there are.
    if (!link->IsLost()) link->Request(wire::kLogout, {}, kLogoutMs, nullptr);
    link->Close();
    for (auto& session : owned) session->Close();
    // Each session holds a reference to the link. They go before Dispose, or the link could be
    // destroyed with the last of them on this thread, which may be a worker.
    owned.clear();
    Dispose(std::move(link));
    return 1;
}

std::shared_ptr<CDeviceLink> CNetSdk::FindLink(int64_t loginHandle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = links_.find(loginHandle);
    return found == links_.end() ? nullptr : found->second;
}

void CNetSdk::AddSession(const std::shared_ptr<CSession>& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_[session->Handle()] = session;
}

std::shared_ptr<CSession> CNetSdk::FindSession(int64_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = sessions_.find(handle);
    return found == sessions_.end() ? nullptr : found->second;
}

std::shared_ptr<CSession> CNetSdk::TakeSession(int64_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = sessions_.find(handle);
    if (found == sessions_.end()) return nullptr;
    auto session = found->second;
    sessions_.erase(found);
    return session;
}

int CNetSdk::PreLinkState(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = preLinks_.find(address);
    return found == preLinks_.end() ? NET_SDK_ERR_PRELINK_NONE : found->second;
}

int CNetSdk::StartPreLink(const std::string& address) {
    // Devices here are reached directly, so a pre-link is ready as soon as it is asked for.
    std::lock_guard<std::mutex> lock(mutex_);
    preLinks_[address] = 0;
    return 1;
}

void CNetSdk::OnLost(int64_t loginHandle) {
    NetSdkMessageCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback = messageCallback_;
        user = messageUser_;
    }
    platform::OutputDebugString("NetSdkModule: connection of login " + std::to_string(loginHandle) + " lost");
    // Called without the lock, so that the callback can come back into this class, for example to
    // log out the lost login.
    if (callback) callback(loginHandle, 0, 1, user);
}

void CNetSdk::OnEvent(int64_t loginHandle, const NET_SDK_EVENT& event) {
    NetSdkEventCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback = eventCallback_;
        user = eventUser_;
    }
    if (callback) callback(loginHandle, &event, static_cast<int>(sizeof(event)), user);
}

void CNetSdk::Release() {
    std::vector<int64_t> logins;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The handles are copied because Logout locks mutex_ and erases from links_, which would
        // deadlock or invalidate this loop.
        for (auto& entry : links_) logins.push_back(entry.first);
    }
    for (int64_t handle : logins) Logout(handle);
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared only after the logouts, so the callbacks stay registered during them. The handle
    // counter is not reset: handles from before Release are not given out again.
    messageCallback_ = nullptr;
    messageUser_ = nullptr;
    eventCallback_ = nullptr;
    eventUser_ = nullptr;
    devStateCallback_ = nullptr;
    devStateUser_ = nullptr;
    preLinks_.clear();
}
