/*
 * Collects the P2P devices of the store into batches and has the library query their states.
 * QueryP2PStates does one round at once and, with flag, starts a thread that waits for the
 * interval and then repeats the round through PollTurn. Both build batches with Add and flush the
 * rest with SendBatch, where m_queryLock keeps the two threads from querying together. Stop wakes
 * and joins the thread for good.
 */
#include "logic/CP2PStatePoller.h"

#include <cstring>

#include "logic/CDeviceRef.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CSdkManager.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"

namespace {

constexpr int32_t kViaCloudId = 3;
constexpr int32_t kViaP2P = 5;
constexpr int32_t kStatusOnline = 11;
constexpr int32_t kStatusOnlineNotLoggedIn = 12;

}  // namespace

CP2PStatePoller::CP2PStatePoller(CSdkManager* sdk, Notify notify, std::chrono::milliseconds interval)
    : m_sdk(sdk), m_notify(std::move(notify)), m_interval(interval)
{
}

CP2PStatePoller::~CP2PStatePoller()
{
    Stop();
}

void CP2PStatePoller::Stop()
{
    {
        // Set under the lock the poller waits with, so the wake-up cannot slip in between its test
        // and its sleep.
        std::lock_guard<std::mutex> guard(m_sleepLock);
        m_stopped = true;
        m_closed = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CP2PStatePoller::Add(std::vector<DEV_STATE_ENTRY>& batch, const char* address, bool online)
{
    DEV_STATE_ENTRY entry;
    store::CopyTextField(entry.deviceId, address);
    entry.state = online ? 1 : 0;
    batch.push_back(entry);
    // A full batch goes out and is emptied, so 2500 devices make calls of 1000, 1000 and 500.
    if (batch.size() == kBatch)
        SendBatch(batch);
}

void CP2PStatePoller::SendBatch(std::vector<DEV_STATE_ENTRY>& batch)
{
    if (!batch.empty()) {
        // The states the library writes back are not read: its change callback reports them.
        std::lock_guard<std::mutex> guard(m_queryLock);
        if (CNetSdkWrapper* net = m_sdk->GetNetSdk(0))
            net->HS_GerDevState(batch.data(), uint32_t(batch.size()));
    }
    batch.clear();
}

void CP2PStatePoller::QueryP2PStates(bool flag, const std::function<void(uint32_t deviceId)>& login)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    std::vector<DEV_STATE_ENTRY> batch;
    batch.reserve(kBatch);
    for (DEVICE_INFO* next = store->GetFirstDevice(); next; next = store->GetNextDevice()) {
        CDeviceRef device(next);
        if (flag && device->bIp == kViaCloudId)
            login(uint32_t(device->ID));
        else if (device->bIp == kViaP2P)
            Add(batch, device->Adress,
                device->Status == kStatusOnline || device->Status == kStatusOnlineNotLoggedIn);
    }
    SendBatch(batch);
    if (flag)
        StartPolling();
    m_notify(1);
}

void CP2PStatePoller::StartPolling()
{
    std::lock_guard<std::mutex> guard(m_sleepLock);
    // Assigning to a joinable std::thread would end the process, so a running poller is kept;
    // after Stop, m_closed bars a new one.
    if (m_closed || m_thread.joinable())
        return;
    m_stopped = false;
    m_polling = true;
    m_thread = std::thread([this] { P2PStatePollLoop(); });
}

void CP2PStatePoller::P2PStatePollLoop()
{
    while (!m_stopped) {
        {
            std::unique_lock<std::mutex> sleep(m_sleepLock);
            // Waits before the first turn, as QueryP2PStates has just sent the states. True means
            // stopped, false that the interval has passed.
            if (m_wake.wait_for(sleep, m_interval, [this] { return m_stopped.load(); }))
                return;
        }
        PollTurn();
    }
}

void CP2PStatePoller::PollTurn()
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    std::vector<DEV_STATE_ENTRY> batch;
    batch.reserve(kBatch);
    m_notify(0);
    for (DEVICE_INFO* next = store->GetFirstDevice(); next; next = store->GetNextDevice()) {
        CDeviceRef device(next);
        if (device->bIp == kViaP2P)
            Add(batch, device->Adress, device->Status == kStatusOnlineNotLoggedIn);
    }
    SendBatch(batch);
    m_notify(1);
}
