#pragma once
// The alarm processor: a thread of its own that takes the devices' alarm notifications in order,
// looks each one up in the alarm linkage and its arming week, and answers into the GUI mailbox with
// the linkage (4), the freeze change (35) and the alarm log (5). It does no GUI work.

#include <QThread>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

#include "app/Inner_Msg_t.h"

class AlarmLinkConfig;

class CAlarmHandle : public QThread {
public:
    // Created and started on the first call.
    static CAlarmHandle* GetInstance();
    static void ReleaseInstance();

    // Any thread; appends a copy and returns at once. Beyond kQueueBound waiting messages a message is
    // dropped: the alarms begun among them are counted and, once the queue has room again, told to the
    // user and to the operation log in one notification (NOTIFY_ALARMS_DROPPED with their number).
    void PostMsg(const Inner_Msg_t& msg);
    static constexpr size_t kQueueBound = 4096;
    virtual void Start(int priority);
    // Drops what is queued, ends the thread after the check in hand; the wait's result.
    virtual bool Stop(unsigned long timeout = ULONG_MAX);

    // Marks an alarm-log notification (flags word) so that a system alarm (type 10) is not taken
    // for an operation record, which carries the same sub-type.
    static constexpr int32_t kAlarmLogFlag = 1;

    // One check on the calling thread (the run loop's step; tests call it directly).
    void CheckAlarm(uint32_t devId, int channel, int alarmType, int status, uint32_t time);
    // The configuration of (device, channel, type) under the alarm-link lock; null when none.
    static AlarmLinkConfig* FindLinkConfig(uint32_t devId, int channel, int alarmType);
    static int ChannelTypeOf(int alarmType);

    CAlarmHandle();
    ~CAlarmHandle() override;

protected:
    void run() override;

private:
    // Until a message is queued or the stop is asked for.
    void WaitForMsg();
    int TakeMsg(Inner_Msg_t& out);
    int ProcessMsg();
    void OnAlarmNotify(const Inner_Msg_t& msg);
    void TellDropped();

    std::atomic<bool> m_stop{false};
    // A standard mutex, so the thread sanitizer sees the guard (Qt's own is not instrumented).
    std::mutex m_queueLock;
    std::condition_variable m_arrived;
    std::list<Inner_Msg_t> m_queue;
    size_t m_queued = 0;        // the queue's length (std::list counts in linear time on some libraries)
    uint32_t m_dropped = 0;     // alarms begun and dropped since the last telling; under the queue lock
};
