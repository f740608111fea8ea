/*
 * A single worker thread takes device alarms from a bounded queue and turns them into linkage,
 * freeze and log messages for the global context. PostMsg fills the queue from other threads; run
 * empties it through ProcessMsg and sleeps when nothing is left. m_queueLock guards the queue, its
 * count and the dropped count, and is not held while an alarm is handled.
 */
#include "CAlarmHandle.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

#include "CArmingSchedule.h"
#include "app/ALARM_CONTEXT.h"
#include "app/CGlobalContext.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"

namespace {

// Covers creating and deleting the instance, not the use of a pointer already handed out; callers
// must be finished with theirs before ReleaseInstance.
std::mutex g_instanceLock;
CAlarmHandle* g_instance = nullptr;

// This alarm type gets a message of its own, armed or not.
constexpr int kFreezeChange = 19;

void Post(Inner_Msg_t& msg)
{
    msg.msgKind = MsgKind_Notify;
    CGlobalContext::GetInstance()->PostMsg(msg);
}

bool DeviceKnown(uint32_t devId)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(devId));
    if (!device)
        return false;
    // A found device must be released again; only the yes or no is needed here.
    device->Release();
    return true;
}

}  // namespace

CAlarmHandle* CAlarmHandle::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (!g_instance) {
        g_instance = new CAlarmHandle;
        g_instance->Start(QThread::InheritPriority);
    }
    return g_instance;
}

void CAlarmHandle::ReleaseInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    // The destructor waits for the thread, so a GetInstance call made meanwhile blocks and then
    // creates a new instance.
    delete g_instance;
    g_instance = nullptr;
}

CAlarmHandle::CAlarmHandle() = default;

CAlarmHandle::~CAlarmHandle()
{
    // The thread uses the queue, lock and condition, so it must have ended before they are
    // destroyed; the wait has no time limit.
    if (isRunning())
        Stop(ULONG_MAX);
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
    m_queued = 0;
}

void CAlarmHandle::PostMsg(const Inner_Msg_t& msg)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    // Of the messages refused here, only device alarms with status 1 in param3 are counted as
    // dropped.
    if (m_queued >= kQueueBound) {
        // The oldest wait longest already; the newest is the one not taken.
        if (msg.msgId == NOTIFY_DEVICE_ALARM && msg.param3 == 1)
            ++m_dropped;
        return;
    }
    m_queue.push_back(msg);
    ++m_queued;
    m_arrived.notify_one();
}

void CAlarmHandle::Start(int priority)
{
    // Cleared so that the thread can run again after a Stop.
    m_stop = false;
    start(QThread::Priority(priority));
}

// Discards whatever is still queued. Returns false when the thread has not ended within the
// timeout.
bool CAlarmHandle::Stop(unsigned long timeout)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.clear();
        m_queued = 0;
        m_stop = true;   // under the lock: the thread cannot be between its check and its wait
    }
    m_arrived.notify_all();
    return wait(timeout);
}

void CAlarmHandle::run()
{
    // ProcessMsg gives nonzero only on an empty queue, so waiting messages are worked off without
    // sleeping.
    while (!m_stop)
        if (ProcessMsg() != 0)
            WaitForMsg();
    // The thread's last step under the queue lock, which the destructor takes after its wait: the order
    // that QThread::wait gives, through a lock the thread sanitizer sees.
    std::lock_guard<std::mutex> lock(m_queueLock);
}

void CAlarmHandle::WaitForMsg()
{
    // Woken by a post or by the stop; the bound only limits a wake that went astray.
    std::unique_lock<std::mutex> lock(m_queueLock);
    // The condition is tested under the lock before sleeping, so a message posted just after the
    // queue was found empty is not missed.
    m_arrived.wait_for(lock, std::chrono::seconds(5), [this] { return m_stop || !m_queue.empty(); });
}

int CAlarmHandle::TakeMsg(Inner_Msg_t& out)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (m_queue.empty())
        return -1;
    // Copied out under the lock, so posters are not held up while the message is handled.
    out = m_queue.front();
    m_queue.pop_front();
    --m_queued;
    return 0;
}

int CAlarmHandle::ProcessMsg()
{
    Inner_Msg_t msg{};
    if (TakeMsg(msg) != 0) {
        // Told only once the queue has run empty, so a burst of refused alarms gives one message
        // with their total.
        TellDropped();
        return -1;
    }
    // Messages with another id are taken off the queue and have no effect.
    if (msg.msgId == NOTIFY_DEVICE_ALARM)
        OnAlarmNotify(msg);
    return 0;
}

void CAlarmHandle::TellDropped()
{
    uint32_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Reads and zeroes the count in one locked step; alarms dropped from now on go into the
        // next message.
        std::swap(dropped, m_dropped);
    }
    if (dropped == 0)
        return;
    Inner_Msg_t told{};
    told.msgId = NOTIFY_ALARMS_DROPPED;
    // The field is signed, so a larger count is capped instead of turning negative.
    told.value1 = int32_t(std::min<uint32_t>(dropped, INT32_MAX));
    told.value2 = int32_t(time(nullptr));
    Post(told);
}

void CAlarmHandle::OnAlarmNotify(const Inner_Msg_t& msg)
{
    CheckAlarm(msg.devId, msg.param1, msg.param2, msg.param3, uint32_t(msg.value1));
}

int CAlarmHandle::ChannelTypeOf(int alarmType)
{
    switch (alarmType) {
    case 0: return 1;
    case 4: case 5: case 7: return 2;
    default: return 0;
    }
}

// Gives null when the store, the device entry or the configuration is missing. The result points
// into the store, so the caller must hold the alarm-link lock while using it.
AlarmLinkConfig* CAlarmHandle::FindLinkConfig(uint32_t devId, int channel, int alarmType)
{
    XMLAlarmLink* links = COrgDataStore::GetInstance()->GetAlarmLinkStore();
    AlarmLinkDevice* device = links ? links->GetDevice(devId, channel, ChannelTypeOf(alarmType)) : nullptr;
    return device ? device->GetConfig(uint16_t(alarmType)) : nullptr;
}

void CAlarmHandle::CheckAlarm(uint32_t devId, int channel, int alarmType, int status, uint32_t time)
{
    if (!DeviceKnown(devId))
        return;
    bool log = CGlobalContext::GetInstance()->AcceptAll;

    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LockAlarmLink();
    AlarmLinkConfig* found = FindLinkConfig(devId, channel, alarmType);
    // The clone stays valid after unlocking, when the store's own entry may change.
    AlarmLinkConfig* copy = found ? found->Clone() : nullptr;
    store->UnlockAlarmLink();

    if (copy && copy->Open != 0 && CArmingSchedule::IsArmed(*copy, time_t(time))) {
        log = true;
        ALARM_CONTEXT context{0, devId, uint32_t(channel), uint32_t(alarmType), copy};
        Inner_Msg_t linkage{};
        linkage.msgId = NOTIFY_ALARM_LINKAGE;
        // The clone lives on in the saved context, whose id goes out in the message, so it is
        // deleted only in the other branch.
        linkage.param1 = int32_t(CGlobalContext::GetInstance()->SaveAlarmContext(context));
        // Linkage is posted for every status, not just 1, so the receiver has to look at this
        // field.
        linkage.param3 = status;
        Post(linkage);
    } else {
        delete copy;
    }

    if (alarmType == kFreezeChange) {
        Inner_Msg_t freeze{};
        freeze.msgId = NOTIFY_FREEZE_ALARM;
        freeze.devId = devId;
        freeze.param1 = channel;
        freeze.param2 = alarmType;
        freeze.value1 = status;
        Post(freeze);
    }

    // Needs status 1 and either AcceptAll or an armed, open configuration. With AcceptAll off and
    // no armed configuration, nothing is logged.
    if (log && status == 1) {
        Inner_Msg_t record{};
        record.msgId = NOTIFY_LOG_RECORD;
        record.devId = devId;
        record.param1 = channel;
        record.param2 = alarmType;
        record.value1 = int32_t(time);
        record.value2 = kAlarmLogFlag;
        Post(record);
    }
}
