#pragma once
// P2P device states of the login module: the query of notification 216 (cloud-id devices logged in
// on request, the states of P2P devices handed to the device-access library in batches) and the
// poller that repeats the state query every few minutes once the pages asked for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "logic/CloudListRecords.h"

class CSdkManager;

class CP2PStatePoller {
public:
    static constexpr size_t kBatch = 1000;
    // Notification 28 for the pages, with its devId.
    using Notify = std::function<void(uint32_t devId)>;

    CP2PStatePoller(CSdkManager* sdk, Notify notify, std::chrono::milliseconds interval);
    ~CP2PStatePoller();
    CP2PStatePoller(const CP2PStatePoller&) = delete;
    CP2PStatePoller& operator=(const CP2PStatePoller&) = delete;

    // Notification 216. With `flag`, `login` runs for every cloud-id device and the poller starts.
    void QueryP2PStates(bool flag, const std::function<void(uint32_t deviceId)>& login);
    // Ends the poller after the turn in hand; it never starts again.
    void Stop();
    bool IsPolling() const { return m_polling; }

private:
    void StartPolling();
    void P2PStatePollLoop();
    void PollTurn();
    void Add(std::vector<DEV_STATE_ENTRY>& batch, const char* address, bool online);
    void SendBatch(std::vector<DEV_STATE_ENTRY>& batch);

    CSdkManager* m_sdk;
    Notify m_notify;
    std::chrono::milliseconds m_interval;
    std::mutex m_queryLock;   // one KVXN_HS_GerDevState at a time
    std::atomic<bool> m_stopped{true};
    std::atomic<bool> m_polling{false};
    bool m_closed = false;
    std::mutex m_sleepLock;
    std::condition_variable m_wake;
    std::thread m_thread;
};
