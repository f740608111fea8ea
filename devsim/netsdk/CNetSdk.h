/*
 * Declares the single object behind the library, reached through Instance, with one mutex guarding
 * its callbacks, settings and maps. Logins and sessions draw their handles from the same counter,
 * so a handle names either a login or a session, never both. A session can be found with
 * FindSession until TakeSession or a Logout of its login removes it.
 */
#pragma once
// The library's state: callbacks, connection settings, logins and sessions by handle.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "NetSdkModule.h"

class CDeviceLink;
class CSession;

class CNetSdk {
public:
    static CNetSdk& Instance();

    int SetMessageCallback(NetSdkMessageCallback callback, void* user);
    int SetEventCallback(NetSdkEventCallback callback, void* user);
    int SetDevStateCallback(NetSdkDevStateCallback callback, void* user);
    int SetConnectSettings(uint32_t timeoutMs, uint32_t tries);
    uint32_t ConnectTimeout() const;

    // 0 on failure with the code in *error.
    int64_t Login(const std::string& address, uint16_t port, const std::string& user, const std::string& password,
                  NET_SDK_DEVICEINFO* info, int* error, uint32_t waitMs);
    // Returns within about kLogoutMs, whatever the device does.
    int Logout(int64_t loginHandle);
    static constexpr int kLogoutMs = 1000;
    std::shared_ptr<CDeviceLink> FindLink(int64_t loginHandle);

    int64_t NextHandle();
    void AddSession(const std::shared_ptr<CSession>& session);
    std::shared_ptr<CSession> FindSession(int64_t handle);
    std::shared_ptr<CSession> TakeSession(int64_t handle);

    int PreLinkState(const std::string& address);
    int StartPreLink(const std::string& address);

    // Logs everything out and forgets the callbacks.
    void Release();

    static void SetLastError(int code);
    static int LastError();

private:
    CNetSdk() = default;
    void OnLost(int64_t loginHandle);
    void OnEvent(int64_t loginHandle, const NET_SDK_EVENT& event);
    static void Dispose(std::shared_ptr<CDeviceLink> link);

    // Mutable so that the const ConnectTimeout can lock it.
    mutable std::mutex mutex_;
    NetSdkMessageCallback messageCallback_ = nullptr;
    void* messageUser_ = nullptr;
    NetSdkEventCallback eventCallback_ = nullptr;
    void* eventUser_ = nullptr;
    NetSdkDevStateCallback devStateCallback_ = nullptr;
    void* devStateUser_ = nullptr;
    uint32_t connectTimeoutMs_ = 5000;
    // Incremented before use: the first handle is 0x1001, and 0 stays free to mean failure.
    int64_t nextHandle_ = 0x1000;
    std::map<int64_t, std::shared_ptr<CDeviceLink>> links_;
    // Each session here holds a reference to its link in turn, so a link lives on while one of its
    // sessions does.
    std::map<int64_t, std::shared_ptr<CSession>> sessions_;
    // An entry of 0 means ready; an address that was never asked for has no entry.
    std::map<std::string, int> preLinks_;
};
