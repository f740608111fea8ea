#pragma once
// The P2P port server: its settings, the one connection to it, the local ports it opens to devices
// and the state query of many devices at once.

#include "kxsdk/CP2PTspApi.h"
#include "kxsdk/ClientRecords.h"
#include "kxsdk/KXSDK.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace kxsdk {

// One device of a state query, in the client's array.
struct DevStateEntry {
    char deviceId[64];
    uint32_t state;
};
static_assert(sizeof(DevStateEntry) == 68, "DEV_STATE_ENTRY is 68 bytes");

class CP2PPortServer {
public:
    static constexpr uint32_t kServerPort = 8888;
    // The longest wait of a state query for the connection to come up.
    static constexpr int kConnectWaitMs = 5000;

    explicit CP2PPortServer(const CP2PTspApi& api) : m_api(api) {}

    void SetSettings(const char* address, const char* loginName, const char* loginPassword);

    // 0 with the local port when a port was opened; 1 when no server connection could be made, the
    // entry's login handle when the device already has an active login, else the server's code.
    int64_t MapPort(const char* deviceId, uint32_t* localPort, P2PInfoRecord* entry);
    // Asks the states of the entries, writes the changed ones back and reports each change; 0 or -1.
    int32_t QueryStates(DevStateEntry* entries, uint32_t count, KXSDK_DevStateCallback callback, uint64_t user);
    // True when the device behind the local port is forwarded (mode 2).
    bool IsForwarded(uint32_t localPort);

    uint64_t Handle() const { return m_handle.load(); }

private:
    // A live connection, made anew when there is none or it dropped; `strict` fails on a failed
    // best-server request and waits for the connection to come up.
    bool Connect(bool strict);

    const CP2PTspApi& m_api;
    std::mutex m_settingsLock;
    std::string m_address;
    std::string m_loginName;
    std::string m_loginPassword;
    std::atomic<uint64_t> m_handle{0};
};

}  // namespace kxsdk
