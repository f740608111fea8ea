#pragma once
// Device alarms of the login module: the event queue that the device-access libraries' event
// callbacks fill, the alarm state of every logged-in device, the worker that turns queued reports
// into alarm starts and ends, and the hold thread that ends alarms of the basic types that stay on
// for the hold time. Each alarm start is followed by exactly one end.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "logic/AlarmEventRecords.h"
#include "logic/CPeriodicWorker.h"

class CDeviceAlarmMonitor {
public:
    // Seconds since 1970.
    using Clock = std::function<uint32_t()>;
    // One alarm notification: device, alarm type, channel, time, true for a start.
    using Notify = std::function<void(uint32_t deviceId, uint32_t type, uint32_t channel, uint32_t time, bool start)>;

    CDeviceAlarmMonitor(Notify notify, Clock clock);
    ~CDeviceAlarmMonitor();
    CDeviceAlarmMonitor(const CDeviceAlarmMonitor&) = delete;
    CDeviceAlarmMonitor& operator=(const CDeviceAlarmMonitor&) = delete;

    // Starts the event worker and the hold thread; Stop ends both after the item or turn in hand.
    void Start();
    void Stop();

    // From a library thread: takes only the queue's lock.
    void Queue(const ALARM_EVENT_ITEM& item);
    // A fresh state for the device (login, logout, restart, lost connection).
    void ResetDevice(uint32_t deviceId);
    // The device's reports are dropped from now on (logout by vendor handle).
    void RemoveDevice(uint32_t deviceId);

    // One queued report; false when the queue was empty.
    bool ProcessOneEvent();
    // One turn of the hold thread.
    void CheckAlarmHold();
    static uint32_t GetAlarmHoldTime(uint32_t deviceId, uint32_t type);
    // True when the type comes from the event callback and keeps states here.
    static bool IsHandledType(uint32_t type);

private:
    void EventWorkerLoop();
    void ApplyEvent(const ALARM_EVENT_ITEM& item, DEVICE_ALARM_STATE& record, uint32_t now);
    void UpdateAlarmState(const ALARM_EVENT_ITEM& item, ALARM_CHANNEL_STATES& states, uint32_t now);
    void CheckHoldOfRecord(DEVICE_ALARM_STATE& record, uint32_t now);
    bool HoldPassed(const ALARM_CHANNEL_STATES& states, int channel, uint32_t deviceId, uint32_t type,
                    uint32_t now) const;
    // Sleeps up to `ms`; true when Stop was asked.
    bool WaitOrStop(std::condition_variable& wake, int ms, const std::function<bool()>& ready);

    Notify m_notify;
    Clock m_clock;
    std::deque<ALARM_EVENT_ITEM> m_queue;
    std::mutex m_queueLock;
    std::map<uint32_t, DEVICE_ALARM_STATE> m_states;
    std::mutex m_stateLock;
    std::atomic<bool> m_stop{false};
    std::mutex m_sleepLock;
    std::condition_variable m_workerWake;
    std::thread m_worker;
    CPeriodicWorker m_hold;   // the hold thread
};
