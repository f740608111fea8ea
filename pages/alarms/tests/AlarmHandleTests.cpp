// The alarm processor against a real organisation store: the arming week, the linkage look-up by
// alarm type, what is posted for linked, unlinked, cleared and unknown alarms, and the thread's order.
#include "AlarmStoreFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include "CAlarmHandle.h"
#include "CArmingSchedule.h"
#include "logic/LogicMsgIds.h"
#include "testsupport/ThreadWakes.h"

namespace {

// The schedule tests call CArmingSchedule directly with fixed local times, while the alarm tests
// feed CheckAlarm or a running CAlarmHandle thread and read back what Drain collects from the
// global context. That context is shared state: AcceptAll and the outgoing messages live there, so
// a test sets the flag before any alarm is handled and drains before the next check. The
// synchronous tests cover what one alarm posts. The thread tests queue messages through PostMsg
// and poll until the results arrive or a time limit ends the wait.
struct ScheduleCase {
    const char* what;
    ALARM_TIME_SECTION sections[3];
    int hour, minute, second;
    bool armed;
};

// 2026-12-13 is a Sunday, 2026-12-19 a Saturday.
constexpr int kSunday = 13;

// Sections a row leaves out are zero. The end second still counts as armed, and an all-zero
// section stops the search, so a whole-day section behind it has no effect. A section does not
// wrap past midnight: 22:00 to 06:00 arms neither 23:00 nor 05:00.
const ScheduleCase kScheduleCases[] = {
    {"last second of a section", {{8, 0, 0, 18, 30, 45}}, 18, 30, 45, true},
    {"one second after it", {{8, 0, 0, 18, 30, 45}}, 18, 30, 46, false},
    {"whole day, last minute", {{0, 0, 0, 23, 59, 59}}, 23, 59, 30, true},
    {"empty first section ends the day", {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 23, 59, 59}}, 12, 0, 0, false},
    {"a later section counts", {{1, 0, 0, 2, 0, 0}, {9, 0, 0, 10, 0, 0}}, 9, 30, 0, true},
    {"begin after end never arms", {{22, 0, 0, 6, 0, 0}}, 23, 0, 0, false},
    {"begin after end, early morning", {{22, 0, 0, 6, 0, 0}}, 5, 0, 0, false},
};

class ArmingWeek : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ArmingWeek, ArmsOnlyInsideTheDaysSections)
{
    const ScheduleCase& c = GetParam();
    AlarmLinkConfig config(1);
    // All three sections are overwritten, zeros included, so whatever plan the configuration
    // starts with cannot decide a row.
    for (int i = 0; i < 3; ++i)
        config.Schedule[0][i] = c.sections[i];
    const uint32_t sunday = LocalTime(2026, 12, kSunday, c.hour, c.minute, c.second);
    EXPECT_EQ(CArmingSchedule::IsArmed(config, sunday), c.armed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sections, ArmingWeek, ::testing::ValuesIn(kScheduleCases));

TEST(ArmingWeekDays, SundayIsDayZeroAndSaturdaySix)
{
    AlarmLinkConfig config(1);
    config.Schedule[0][0] = {9, 0, 0, 11, 0, 0};
    const uint32_t sunday = LocalTime(2026, 12, 13, 10, 0, 0);
    const uint32_t saturday = LocalTime(2026, 12, 19, 10, 0, 0);
    EXPECT_EQ(CArmingSchedule::DayIndex(sunday), 0);
    EXPECT_EQ(CArmingSchedule::DayIndex(saturday), 6);
    EXPECT_TRUE(CArmingSchedule::IsArmed(config, sunday));
    EXPECT_FALSE(CArmingSchedule::IsArmed(config, saturday)) << "Saturday has no section";
    // The same Saturday time is asked again after its own day is filled, which shows that the
    // earlier refusal came from the day index and not from the hour.
    config.Schedule[6][0] = {9, 0, 0, 11, 0, 0};
    EXPECT_TRUE(CArmingSchedule::IsArmed(config, saturday));
}

class AlarmCheck : public AlarmStoreFixture {
protected:
    CAlarmHandle handle;   // not started: the checks run on the test's thread
    // A Monday, so the alarm tests are judged by Schedule[1].
    const uint32_t noon = LocalTime(2026, 12, 14, 12, 0, 0);
};

struct LookupCase {
    int alarmType;
    int channel;
    int channelType;
};

TEST_F(AlarmCheck, EachTypeFindsTheRecordOfItsChannelKind)
{
    // Types 1, 3 and 18 are linked under channel kind 0, type 0 under kind 1, and types 4, 5 and 7
    // under kind 2 at channel 0.
    const LookupCase cases[] = {{1, 2, 0}, {3, 1, 0}, {0, 2, 1}, {4, 0, 2}, {5, 0, 2}, {7, 0, 2}, {18, 3, 0}};
    for (const LookupCase& c : cases) {
        Link(c.channel, c.channelType, uint16_t(c.alarmType))->Open = 1;
        handle.CheckAlarm(devId, c.channel, c.alarmType, 1, noon);
        const std::vector<Inner_Msg_t> posted = Drain();
        // Must stop the test on a mismatch, because the lines below index both messages. Message 4
        // carries the linkage and message 5 the log entry.
        ASSERT_EQ(Ids(posted), (std::vector<uint32_t>{4, 5})) << "type " << c.alarmType;
        EXPECT_EQ(posted[0].param3, 1);
        const ALARM_CONTEXT& context = contexts.back();
        EXPECT_EQ(context.DevID, devId);
        EXPECT_EQ(int(context.Channel), c.channel);
        EXPECT_EQ(int(context.AlarmType), c.alarmType);
        EXPECT_EQ(lastOpen, 1) << "the context carries a copy of the linkage";
        EXPECT_EQ(posted[1].param1, c.channel);
        EXPECT_EQ(posted[1].param2, c.alarmType);
        EXPECT_EQ(uint32_t(posted[1].value1), noon);
        EXPECT_EQ(posted[1].value2, CAlarmHandle::kAlarmLogFlag);
    }
    // An input alarm on channel 2 does not use the video record of channel 2.
    Link(1, 0, 0)->Open = 1;
    // Type 0 is looked up under kind 1. The loop made such a record for channel 2 but not for
    // channel 1, so the kind 0 record just opened must stay unused.
    handle.CheckAlarm(devId, 1, 0, 1, noon);
    EXPECT_TRUE(Drain().empty());
}

struct PostCase {
    const char* what;
    int open;
    bool armed;
    bool acceptAll;
    int status;
    int alarmType;
    std::vector<uint32_t> posted;
};

TEST_F(AlarmCheck, WhatIsPostedFollowsLinkScheduleStatusAndAcceptAll)
{
    // Message 4 needs an open link inside its week and goes out for any status, cleared ones
    // included. Message 5 needs status 1 and either that link or AcceptAll. Message 35 follows
    // type 19 whatever the link says. So status 2 with a link and AcceptAll gives 4 alone.
    const PostCase cases[] = {
        {"linked and armed", 1, true, false, 1, 1, {4, 5}},
        {"open off", 0, true, false, 1, 1, {}},
        {"open off, everything accepted", 0, true, true, 1, 1, {5}},
        {"out of the arming week", 1, false, false, 1, 1, {}},
        {"out of the week, everything accepted", 1, false, true, 1, 1, {5}},
        {"cleared inside the week", 1, true, false, 0, 1, {4}},
        {"cleared, everything accepted", 1, true, true, 2, 1, {4}},
        {"freeze change without linkage", 0, false, false, 1, 19, {35}},
        {"freeze change accepted", 0, false, true, 1, 19, {35, 5}},
        {"system alarm accepted", 0, false, true, 1, 10, {5}},
    };
    for (const PostCase& c : cases) {
        // Several rows use the same channel and type, so the switch, the plan and AcceptAll are
        // set anew for each row and nothing carries over from the one before.
        AlarmLinkConfig* config = Link(0, 0, uint16_t(c.alarmType));
        config->Open = int16_t(c.open);
        if (!c.armed)
            config->Schedule[1][0] = {0, 0, 0, 11, 0, 0};   // Monday morning only
        else
            config->ResetSchedule();
        CGlobalContext::GetInstance()->AcceptAll = c.acceptAll;
        handle.CheckAlarm(devId, 0, c.alarmType, c.status, noon);
        const std::vector<Inner_Msg_t> posted = Drain();
        EXPECT_EQ(Ids(posted), c.posted) << c.what;
        for (const Inner_Msg_t& m : posted) {
            if (m.msgId == 4)
                EXPECT_EQ(m.param3, c.status) << c.what;
            if (m.msgId == 35) {
                EXPECT_EQ(m.devId, devId);
                EXPECT_EQ(m.value1, c.status) << "the freeze status rides in the time word";
            }
            if (m.msgId == 5)
                EXPECT_EQ(m.value2, CAlarmHandle::kAlarmLogFlag) << c.what;
        }
    }
}

TEST_F(AlarmCheck, AnAlarmOfAnUnknownDevicePostsNothing)
{
    Link(0, 0, 19)->Open = 1;
    CGlobalContext::GetInstance()->AcceptAll = true;
    // Type 19 is the strictest of these: for a known device with AcceptAll it would post 35 even
    // without a link.
    for (int type : {1, 19, 0})
        handle.CheckAlarm(devId + 100, 0, type, 1, noon);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(AlarmCheck, TheThreadHandlesQueuedAlarmsInOrderAndDropsWhatIsLeftAtStop)
{
    CGlobalContext::GetInstance()->AcceptAll = true;
    CAlarmHandle thread;
    constexpr int kAlarms = 300;
    // Everything is queued before the thread starts. No link is made, so under AcceptAll each
    // alarm yields exactly one message, and 300 alarms give 300 results.
    for (int n = 0; n < kAlarms; ++n) {
        Inner_Msg_t msg{};
        msg.msgId = 2;
        msg.msgKind = MsgKind_Notify;
        msg.devId = devId;
        msg.param1 = n % 4;
        msg.param2 = 1;
        msg.param3 = 1;
        // The time doubles as a sequence number, noon to noon + 299, which the order check reads
        // back.
        msg.value1 = int32_t(noon) + n;
        thread.PostMsg(msg);
    }
    Inner_Msg_t other{};
    other.msgId = 3;   // not an alarm: dropped
    thread.PostMsg(other);
    thread.Start(QThread::InheritPriority);
    std::vector<Inner_Msg_t> posted;
    QElapsedTimer clock;
    clock.start();
    while (int(posted.size()) < kAlarms && clock.elapsed() < 20000) {
        CGlobalContext::GetInstance()->WaitMsg(100);
        for (const Inner_Msg_t& m : Drain())
            posted.push_back(m);
    }
    ASSERT_EQ(int(posted.size()), kAlarms);
    for (int n = 0; n < kAlarms; ++n)
        ASSERT_EQ(posted[size_t(n)].value1, int32_t(noon) + n) << "in order";
    // The stop has to finish before the late alarm is posted; otherwise the thread could still
    // take it and the empty drain would prove nothing.
    EXPECT_TRUE(thread.Stop(ULONG_MAX));
    EXPECT_FALSE(thread.isRunning());
    // Queued after the stop: never handled.
    Inner_Msg_t late{};
    late.msgId = 2;
    late.devId = devId;
    late.param3 = 1;
    thread.PostMsg(late);
    EXPECT_TRUE(Drain().empty());
}

// The idle thread sleeps until it is needed (it woke every 10 ms before): half a second idle costs it
// no wake, and an alarm posted to it and its stop are taken at once, not after its wait's bound (5 s).
TEST_F(AlarmCheck, AnIdleThreadSleepsUntilAnAlarmOrItsStopWakesIt)
{
    CGlobalContext::GetInstance()->AcceptAll = true;
    CAlarmHandle thread;
    // Taken before the start, so the thread that appears afterwards can be told apart from those
    // already running.
    const std::set<pid_t> before = ThreadsOfThisProcess();
    thread.Start(QThread::InheritPriority);
    QThread::msleep(200);   // asleep in its wait
    const pid_t alarmThread = NewThread(before, ThreadsOfThisProcess());
    ASSERT_NE(alarmThread, 0);
    const uint64_t wakes = ThreadWakes(alarmThread);
    QThread::msleep(500);
    // A thread waking every 10 ms would add about 50 wakes in this half second; three leaves room
    // for stray ones.
    EXPECT_LE(ThreadWakes(alarmThread) - wakes, 3u) << "woke while idle";
    Inner_Msg_t msg{};
    msg.msgId = 2;
    msg.msgKind = MsgKind_Notify;
    msg.devId = devId;
    msg.param2 = 1;
    msg.param3 = 1;
    msg.value1 = int32_t(noon);
    QElapsedTimer clock;
    clock.start();
    thread.PostMsg(msg);
    std::vector<Inner_Msg_t> posted;
    while (posted.empty() && clock.elapsed() < 20000) {
        CGlobalContext::GetInstance()->WaitMsg(100);
        posted = Drain();
    }
    ASSERT_FALSE(posted.empty());
    // Half the 5 s bound of the wait, so a thread that merely timed out would usually be too late.
    EXPECT_LT(clock.elapsed(), 2500) << "woken by the post";
    // Lets the thread go back to its wait, so that the stop finds it asleep and has to wake it.
    QThread::msleep(200);
    EXPECT_TRUE(thread.Stop(2500)) << "woken by the stop";
}

// A storm the thread cannot keep up with: the queue holds at most its bound, what it holds is handled in
// order, and the begun alarms left out are told once, by their number, when the queue has room again.
TEST_F(AlarmCheck, AStormBeyondTheQueueBoundIsCountedAndToldOnce)
{
    CGlobalContext::GetInstance()->AcceptAll = true;
    CAlarmHandle thread;   // not started yet: nothing is taken while the storm comes
    const int kBegun = int(CAlarmHandle::kQueueBound) + 700;
    for (int n = 0; n < 2 * kBegun; ++n) {
        Inner_Msg_t msg{};
        msg.msgId = 2;
        msg.msgKind = MsgKind_Notify;
        msg.devId = devId;
        // n / 2 puts a begin and the end after it on the same channel: n = 6 and n = 7 both go to
        // channel 3.
        msg.param1 = (n / 2) % 16;
        msg.param2 = 0;
        msg.param3 = n % 2 == 0 ? 1 : 0;   // half begin, half end
        msg.value1 = int32_t(noon) + n;
        thread.PostMsg(msg);
    }
    thread.Start(QThread::InheritPriority);
    std::vector<Inner_Msg_t> logged, told;
    QElapsedTimer clock;
    clock.start();
    // The loop ends with the drain that brings the dropped count, so the held alarms must have
    // been posted by then for the totals below to match.
    while (told.empty() && clock.elapsed() < 30000) {
        CGlobalContext::GetInstance()->WaitMsg(100);
        for (const Inner_Msg_t& m : Drain())
            (m.msgId == NOTIFY_ALARMS_DROPPED ? told : logged).push_back(m);
    }
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_EQ(int(logged.size()), int(CAlarmHandle::kQueueBound) / 2) << "the begun alarms the queue held";
    // With a bound of 1000, for example, 1700 alarms begin, the queue keeps the first 1000
    // messages, 500 of them begins, and 1200 begins are reported. Ends left out are not counted.
    EXPECT_EQ(told[0].value1, kBegun - int(CAlarmHandle::kQueueBound) / 2) << "every begun alarm left out is counted";
    // Starting at 1 keeps n - 1 valid even for an empty list. Times rise by 2 rather than 1, since
    // the ends between them log nothing.
    for (size_t n = 1; n < logged.size(); ++n)
        ASSERT_LT(logged[n - 1].value1, logged[n].value1) << "in order";
    EXPECT_TRUE(thread.Stop(ULONG_MAX));
}

}  // namespace
