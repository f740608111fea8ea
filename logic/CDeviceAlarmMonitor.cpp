/*
 * Turns queued device reports into start and end notifications by comparing each channel byte with
 * the state kept for that device. Queue adds a report and wakes the worker, which pops it under
 * m_queueLock and applies it under m_stateLock. The hold turn takes the same m_stateLock and ends
 * alarms that have been on long enough. Both paths call m_notify while holding that lock, so the
 * notify function must not call back into ResetDevice, RemoveDevice or CheckAlarmHold. Reports of
 * a device count only after ResetDevice has given it a state.
 */
#include "logic/CDeviceAlarmMonitor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSensor = 0;
constexpr uint32_t kMotion = 1;
constexpr uint32_t kShelter = 2;
constexpr uint32_t kVideoLost = 3;
constexpr uint32_t kDiskFull = 4;
constexpr uint32_t kNoStartTimes = 19;
constexpr int kWorkerIdleMs = 1000;
constexpr int kHoldTurnMs = 1000;

DEVICE_ALARM_STATE FreshState(uint32_t deviceId)
{
    DEVICE_ALARM_STATE record;
    std::memset(&record, 0, sizeof record);
    record.deviceId = deviceId;
    return record;
}

}  // namespace

CDeviceAlarmMonitor::CDeviceAlarmMonitor(Notify notify, Clock clock)
    : m_notify(std::move(notify)), m_clock(std::move(clock)), m_hold(kHoldTurnMs, [this] {
          CheckAlarmHold();
          return true;
      })
{
}

CDeviceAlarmMonitor::~CDeviceAlarmMonitor()
{
    Stop();
}

void CDeviceAlarmMonitor::Start()
{
    // A second Start does nothing. Since m_stop is never cleared, a stopped monitor cannot be
    // started again.
    if (m_worker.joinable() || m_stop)
        return;
    m_worker = std::thread([this] { EventWorkerLoop(); });
    m_hold.Start();
}

void CDeviceAlarmMonitor::Stop()
{
    {
        // The flag is set under the sleep lock; otherwise the worker could check it, miss the wake
        // and sleep out its full second.
        std::lock_guard<std::mutex> guard(m_sleepLock);
        m_stop = true;
    }
    m_workerWake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    m_hold.Stop();
}

bool CDeviceAlarmMonitor::IsHandledType(uint32_t type)
{
    // The upper bound also keeps the type a valid index into the types array of the state record.
    return type < uint32_t(DEVICE_ALARM_STATE::kTypes) && type != 7 && type != 9 && type != 10;
}

uint32_t CDeviceAlarmMonitor::GetAlarmHoldTime(uint32_t, uint32_t)
{
    // Ten seconds, whatever the device or type.
    return 10;
}

void CDeviceAlarmMonitor::Queue(const ALARM_EVENT_ITEM& item)
{
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_queue.push_back(item);
    }
    // Taking the sleep lock orders the wake after the worker's check of the queue.
    { std::lock_guard<std::mutex> guard(m_sleepLock); }
    m_workerWake.notify_all();
}

void CDeviceAlarmMonitor::ResetDevice(uint32_t deviceId)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_states[deviceId] = FreshState(deviceId);
}

void CDeviceAlarmMonitor::RemoveDevice(uint32_t deviceId)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_states.erase(deviceId);
}

bool CDeviceAlarmMonitor::ProcessOneEvent()
{
    ALARM_EVENT_ITEM item;
    {
        // The queue lock is released before the state lock is taken, so a library thread in Queue
        // never waits for a notification to finish.
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (m_queue.empty())
            return false;
        item = m_queue.front();
        m_queue.pop_front();
    }
    std::lock_guard<std::mutex> guard(m_stateLock);
    auto found = m_states.find(item.deviceId);
    if (found != m_states.end() && IsHandledType(item.alarmType))
        ApplyEvent(item, found->second, m_clock());
    // True means an item was taken, even if it was dropped for an unknown device or type; the
    // worker then goes straight on to the next.
    return true;
}

void CDeviceAlarmMonitor::ApplyEvent(const ALARM_EVENT_ITEM& item, DEVICE_ALARM_STATE& record, uint32_t now)
{
    ALARM_CHANNEL_STATES& kept = record.types[item.alarmType];
    // Some types keep only part of their state. They are updated on this copy, and just the
    // lasting parts are copied back.
    ALARM_CHANNEL_STATES work = kept;
    switch (item.alarmType) {
    case kMotion:
        // Motion has no end flags of its own: its end goes out on every qualifying change.
        std::memset(work.endReported, 0, sizeof work.endReported);
        UpdateAlarmState(item, work, now);
        std::memcpy(kept.state, work.state, sizeof kept.state);
        std::memcpy(kept.startTime, work.startTime, sizeof kept.startTime);
        return;
    case kDiskFull:
        // Only channel 0 of a full disk keeps its state.
        std::memset(&work, 0, sizeof work);
        work.state[0] = kept.state[0];
        work.startTime[0] = kept.startTime[0];
        work.endReported[0] = kept.endReported[0];
        UpdateAlarmState(item, work, now);
        kept.state[0] = work.state[0];
        kept.startTime[0] = work.startTime[0];
        kept.endReported[0] = work.endReported[0];
        return;
    case kNoStartTimes:
        // Start times serve the hold checks, and those do not look at this type.
        std::memset(work.startTime, 0, sizeof work.startTime);
        UpdateAlarmState(item, work, now);
        std::memcpy(kept.state, work.state, sizeof kept.state);
        std::memcpy(kept.endReported, work.endReported, sizeof kept.endReported);
        return;
    default:
        UpdateAlarmState(item, kept, now);
        return;
    }
}

void CDeviceAlarmMonitor::UpdateAlarmState(const ALARM_EVENT_ITEM& item, ALARM_CHANNEL_STATES& states, uint32_t now)
{
    // The count comes from the report and is capped at the size of the state arrays.
    const int count = int(std::min<uint32_t>(item.byteCount, ALARM_CHANNEL_STATES::kChannels));
    for (int channel = 0; channel < count; ++channel) {
        const uint8_t reported = item.channels[channel];
        if (states.state[channel] == reported)
            continue;
        if (reported != 0) {
            states.state[channel] = reported;
            states.startTime[channel] = now;
            states.endReported[channel] = 0;
            m_notify(item.deviceId, item.alarmType, uint32_t(channel), now, true);
            continue;
        }
        // Motion stays on for at least the hold time; the hold thread ends it.
        if (item.alarmType == kMotion && !HoldPassed(states, channel, item.deviceId, kMotion, now))
            continue;
        states.state[channel] = 0;
        // The hold turn may have sent the end already. A sensor on at 100 gets its end at about
        // 110; an off report at 150 then only clears the state.
        if (!states.endReported[channel]) {
            m_notify(item.deviceId, item.alarmType, uint32_t(channel), now, false);
            states.endReported[channel] = 1;
        }
    }
}

bool CDeviceAlarmMonitor::HoldPassed(const ALARM_CHANNEL_STATES& states, int channel, uint32_t deviceId,
                                     uint32_t type, uint32_t now) const
{
    // The signed 64-bit difference matters when the clock steps back: 95 against a start of 100
    // gives -5, not a huge unsigned number that would end the alarm at once.
    return int64_t(now) - int64_t(states.startTime[channel]) >= int64_t(GetAlarmHoldTime(deviceId, type));
}

void CDeviceAlarmMonitor::CheckAlarmHold()
{
    const uint32_t now = m_clock();
    std::lock_guard<std::mutex> guard(m_stateLock);
    for (auto& entry : m_states)
        CheckHoldOfRecord(entry.second, now);
}

void CDeviceAlarmMonitor::CheckHoldOfRecord(DEVICE_ALARM_STATE& record, uint32_t now)
{
    const uint32_t id = record.deviceId;
    for (int channel = 0; channel < ALARM_CHANNEL_STATES::kChannels; ++channel) {
        // A young motion alarm waits for its own turn; the channel's other types are checked all the same.
        ALARM_CHANNEL_STATES& motion = record.types[kMotion];
        if (motion.state[channel] && HoldPassed(motion, channel, id, kMotion, now)) {
            m_notify(id, kMotion, uint32_t(channel), now, false);
            // With the state cleared, the next report that still shows motion counts as a new
            // start.
            motion.state[channel] = 0;
        }
        // These stay on until the device reports them off; their end goes out once.
        for (uint32_t type : {kVideoLost, kShelter, kSensor}) {
            ALARM_CHANNEL_STATES& states = record.types[type];
            if (states.state[channel] && !states.endReported[channel] && HoldPassed(states, channel, id, type, now)) {
                m_notify(id, type, uint32_t(channel), now, false);
                // The state itself stays on, so further identical reports are not taken for new
                // starts.
                states.endReported[channel] = 1;
            }
        }
    }
}

bool CDeviceAlarmMonitor::WaitOrStop(std::condition_variable& wake, int ms, const std::function<bool()>& ready)
{
    std::unique_lock<std::mutex> sleep(m_sleepLock);
    // The condition is tested before sleeping and after each wake. It takes m_queueLock while
    // m_sleepLock is held, so no code may take the two in the opposite order; Queue releases the
    // first before taking the second.
    wake.wait_for(sleep, std::chrono::milliseconds(ms), [&] { return m_stop.load() || ready(); });
    return m_stop;
}

void CDeviceAlarmMonitor::EventWorkerLoop()
{
    while (!m_stop) {
        // The queue is drained without sleeping, but the stop flag is checked between items, so
        // reports still queued at a stop stay unprocessed.
        if (ProcessOneEvent())
            continue;
        WaitOrStop(m_workerWake, kWorkerIdleMs, [this] {
            std::lock_guard<std::mutex> guard(m_queueLock);
            return !m_queue.empty();
        });
    }
}
