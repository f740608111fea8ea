/*
 * Maintains a connection to a P2P server and uses it to map device ports to local ones and to ask
 * for device states. MapPort and QueryStates first go through Connect, which reuses a connected
 * handle or looks up a server and creates a new one. The handle is atomic, while the settings have
 * a lock of their own. SetSettings belongs before the first Connect, which works on a copy of the
 * values.
 */
#include "kxsdk/CP2PPortServer.h"

#include "kxsdk/KxLog.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace kxsdk {

namespace {

constexpr int kConnected = 2;
constexpr int kForwarded = 2;
constexpr int kPrivateTransport = 30000010;
constexpr int kPortWaitMs = 10000;
constexpr int kStateQueryWaitMs = 5000;
constexpr int kPollMs = 200;

// Texts are kept to their field size, less the terminator.
std::string Field(const char* text, size_t fieldSize)
{
    return text ? std::string(text, strnlen(text, fieldSize - 1)) : std::string();
}

bool IsActive(int32_t state)
{
    return state >= 0 && state <= 2;
}

}  // namespace

void CP2PPortServer::SetSettings(const char* address, const char* loginName, const char* loginPassword)
{
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_address = Field(address, 256);
    m_loginName = Field(loginName, 64);
    m_loginPassword = Field(loginPassword, 64);
}

bool CP2PPortServer::Connect(bool strict)
{
    const uint64_t current = m_handle.load();
    if (current != 0 && m_api.checkConnState(current) == kConnected)
        return true;
    std::string address, loginName, loginPassword;
    {
        // Copied out so that the lock is not held during the network calls below and SetSettings
        // need not wait for them.
        std::lock_guard<std::mutex> guard(m_settingsLock);
        address = m_address;
        loginName = m_loginName;
        loginPassword = m_loginPassword;
    }
    char best[32] = {};
    uint32_t bestPort = 0;
    const int found = m_api.getBestServer(address.c_str(), kServerPort, best, &bestPort);
    if (strict && found != 0) {
        KxLog("GetBestSrv error");
        return false;
    }
    if (!strict) {
        KxLog("IP__%s", best);
        KxLog("GetError=%d", found);
    }
    const uint64_t handle = m_api.createServer(best, bestPort, loginName.c_str(), loginPassword.c_str(), 1);
    m_handle = handle;
    if (handle == 0) {
        KxLog("m_hsHandle error");
        return false;
    }
    // Without strict an existing handle is enough; strict callers wait until the connection is up.
    if (!strict)
        return true;
    for (int waited = 0; waited < kConnectWaitMs; waited += kPollMs) {
        if (m_api.checkConnState(handle) == kConnected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    // One last look, since the state may have changed during the final sleep.
    return m_api.checkConnState(handle) == kConnected;
}

int64_t CP2PPortServer::MapPort(const char* deviceId, uint32_t* localPort, P2PInfoRecord* entry)
{
    if (!Connect(false))
        return 1;
    // A device already logged in needs no new port; its login handle is returned in place of the 0
    // of a fresh mapping.
    if (IsActive(entry->state) && entry->loginHandle != 0)
        return entry->loginHandle;
    const uint64_t handle = m_handle.load();
    m_api.setPrivateTrans(handle, 1, kPrivateTransport);
    uint16_t port = 0;
    const int result = m_api.addPort(handle, deviceId, 1, &port, kPortWaitMs);
    if (result == 0) {
        if (localPort)
            *localPort = port;
        entry->localPort = port;
        entry->state = 0;
        // Clearing first and copying one byte less than the field keeps the id terminated, even
        // when it is cut.
        std::memset(entry->deviceId, 0, sizeof entry->deviceId);
        std::strncpy(entry->deviceId, deviceId, sizeof entry->deviceId - 1);
    } else {
        KxLog("nReturn error %d", result);
    }
    KxLog("the port is :%u", entry->localPort);
    return result;
}

int32_t CP2PPortServer::QueryStates(DevStateEntry* entries, uint32_t count, KXSDK_DevStateCallback callback,
                                    uint64_t user)
{
    if (!Connect(true))
        return -1;
    const uint64_t handle = m_handle.load();
    // Devices left in the list by an earlier query would otherwise be asked again.
    m_api.stateClearList(handle);
    for (uint32_t n = 0; n < count; ++n)
        m_api.stateAddDevice(handle, &entries[n]);
    int32_t answered = 0;
    m_api.stateQuery(handle, &answered, kStateQueryWaitMs);
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t state = 0;
        if (m_api.stateOf(handle, &entries[n], &state) != 0)
            state = 0;   // a failed request reports the device offline
        // Only changes are reported: a stored 0 and a new 2 call back, 2 and 2 do not. The entry
        // is updated first, so the callback sees the new state.
        if (state == entries[n].state)
            continue;
        entries[n].state = state;
        if (callback)
            callback(&entries[n], state, user);
    }
    m_api.stateClearList(handle);
    return 0;
}

bool CP2PPortServer::IsForwarded(uint32_t localPort)
{
    int mode = 0;
    const int result = m_api.connectMode(m_handle.load(), localPort, &mode);
    KxLog("nReturn = %d, Mode = %d", result, mode);
    // A failed query counts as not forwarded.
    return result == 0 && mode == kForwarded;
}

}  // namespace kxsdk
