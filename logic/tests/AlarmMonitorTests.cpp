// Alarm starts and ends of the login module from the device-access library's event reports and the
// hold turns, on an injected clock and without the threads: each test drives the worker and the
// hold turn itself.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "logic/CDeviceAlarmMonitor.h"

namespace {

// ResetDevice registers this one in the constructor, because reports of a device the monitor does
// not know are dropped.
constexpr uint32_t kDevice = 7;
// Base of the injected clock. Tests give times as seconds after it, so a time of 10 in an
// expectation means kStart + 10.
constexpr uint32_t kStart = 1700000000;

// One call of the monitor's send callback. The member order matches the callback's arguments,
// since the constructor fills it as an aggregate from {d, t, c, time, s}.
struct Sent {
    uint32_t device, type, channel, time;
    bool start;
    bool operator==(const Sent& o) const
    {
        return std::tie(device, type, channel, time, start) == std::tie(o.device, o.type, o.channel, o.time, o.start);
    }
};

// GoogleTest prints vectors of Sent through this operator when an expectation fails, with the time
// as seconds after kStart.
std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << (s.start ? "start" : "end") << " dev " << s.device << " type " << s.type << " ch " << s.channel
               << " t+" << (s.time - kStart);
}

class AlarmMonitor : public ::testing::Test {
protected:
    // Both callbacks capture this fixture and read its members on each call, so moving `now` is
    // enough to move the monitor's clock.
    AlarmMonitor()
        : monitor([this](uint32_t d, uint32_t t, uint32_t c, uint32_t time, bool s) { sent.push_back({d, t, c, time, s}); },
                  [this] { return now; })
    {
        monitor.ResetDevice(kDevice);
    }

    // The 32 bytes of one type as the library reports them: the listed channels on.
    void Report(uint32_t type, std::initializer_list<int> onChannels, uint32_t device = kDevice, uint8_t value = 1)
    {
        // Zero-initialised, so a channel the caller does not list is reported as off. Report(1,
        // {}) therefore means that all channels are off.
        ALARM_EVENT_ITEM item{};
        item.deviceId = device;
        item.alarmType = type;
        item.byteCount = 32;
        for (int channel : onChannels)
            item.channels[channel] = value;
        monitor.Queue(item);
        // Stands in for the worker thread: ProcessOneEvent returns false once the queue is empty,
        // so the results are in `sent` when Report returns.
        while (monitor.ProcessOneEvent()) {
        }
    }

    // Sets the time counted from kStart and does not add to the current one.
    void At(uint32_t seconds) { now = kStart + seconds; }
    Sent Start(uint32_t type, uint32_t channel, uint32_t at) const { return {kDevice, type, channel, kStart + at, true}; }
    Sent End(uint32_t type, uint32_t channel, uint32_t at) const { return {kDevice, type, channel, kStart + at, false}; }

    // `now` and `sent` are declared before the monitor, so they are constructed before the
    // callbacks could use them and destroyed after it.
    uint32_t now = kStart;
    std::vector<Sent> sent;
    CDeviceAlarmMonitor monitor;
};

}  // namespace

TEST_F(AlarmMonitor, MotionStaysOnForTheHoldTimeThenTheHoldTurnEndsIt)
{
    Report(1, {0});
    At(4);
    // At 4 seconds the off is swallowed; the turn at 10 sends the end, so the turn at 11 and the
    // next off find nothing to end.
    Report(1, {});   // off too early: the alarm stays on
    monitor.CheckAlarmHold();
    At(10);
    monitor.CheckAlarmHold();
    At(11);
    monitor.CheckAlarmHold();
    Report(1, {});   // already off
    Report(1, {0});
    const std::vector<Sent> expected = {Start(1, 0, 0), End(1, 0, 10), Start(1, 0, 11)};
    EXPECT_EQ(sent, expected);
}

TEST_F(AlarmMonitor, ABasicAlarmThatStaysOnIsEndedOnceByTheHoldTurnAndNotAgainWhenReportedOff)
{
    for (uint32_t type : {0u, 2u, 3u}) {
        // One fixture serves all three types, so the list, the device state and the clock (left at
        // 31 by the previous pass) must be set back.
        sent.clear();
        monitor.ResetDevice(kDevice);
        At(0);
        Report(type, {5});
        Report(type, {5});   // the same state again: no second start
        // An age of 9 seconds is too young and 10 is enough, so the end carries time 10. The turns
        // at 11 and 25 must not send it again.
        for (uint32_t t : {9u, 10u, 11u, 25u}) {
            At(t);
            monitor.CheckAlarmHold();
        }
        // The hold turn has already ended this alarm, so the off at 30 sends nothing, while the on
        // at 31 counts as a new start.
        At(30);
        Report(type, {});
        At(31);
        Report(type, {5});
        const std::vector<Sent> expected = {Start(type, 5, 0), End(type, 5, 10), Start(type, 5, 31)};
        EXPECT_EQ(sent, expected) << "type " << type;
    }
}

TEST_F(AlarmMonitor, AnAlarmReportedOffBeforeItsHoldTimeEndsOnceOnTheEventPath)
{
    Report(3, {2});
    At(3);
    Report(3, {});
    At(20);
    monitor.CheckAlarmHold();
    // Unlike motion, type 3 ends at once when it is reported off at 3 seconds, which leaves
    // nothing for the turn at 20.
    const std::vector<Sent> expected = {Start(3, 2, 0), End(3, 2, 3)};
    EXPECT_EQ(sent, expected);
}

TEST_F(AlarmMonitor, AYoungMotionAlarmDoesNotHoldUpTheOtherChannelsOfItsDevice)
{
    Report(3, {4});
    At(8);
    Report(1, {0});   // young motion on channel 0
    // Now the type 3 alarm is 12 seconds old and the motion alarm 4. Only the first is due,
    // although the young one sits on a lower channel.
    At(12);
    monitor.CheckAlarmHold();
    const std::vector<Sent> expected = {Start(3, 4, 0), Start(1, 0, 8), End(3, 4, 12)};
    EXPECT_EQ(sent, expected);
}

TEST_F(AlarmMonitor, EndsOfTheOtherTypesFollowEveryOffAfterAnOn)
{
    Report(5, {1});
    // One second is enough here: these types have no minimum time before an off is passed on.
    At(1);
    Report(5, {});
    At(2);
    Report(5, {});    // off again without an on: nothing
    At(3);
    Report(5, {1});
    At(4);
    Report(5, {});
    Report(6, {0}, kDevice, 1);
    Report(6, {0}, kDevice, 2);   // another non-zero byte is a new start
    const std::vector<Sent> expected = {Start(5, 1, 0), End(5, 1, 1), Start(5, 1, 3), End(5, 1, 4),
                                        Start(6, 0, 4), Start(6, 0, 4)};
    EXPECT_EQ(sent, expected);
}

TEST_F(AlarmMonitor, AFullDiskKeepsTheStateOfChannelZeroOnly)
{
    Report(4, {0, 3});
    // The repeat is silent on channel 0, whose state is remembered, but starts channel 3 a second
    // time.
    Report(4, {0, 3});
    const std::vector<Sent> expected = {Start(4, 0, 0), Start(4, 3, 0), Start(4, 3, 0)};
    EXPECT_EQ(sent, expected);
}

TEST_F(AlarmMonitor, ReportsOfUnknownDevicesAndUnhandledTypesAreDropped)
{
    Report(0, {1}, 99);   // never logged in
    monitor.ResetDevice(8);
    monitor.RemoveDevice(8);
    Report(0, {1}, 8);    // logged out by vendor handle
    for (uint32_t type : {7u, 9u, 10u, 20u, 0xFFFFFFFFu})
        Report(type, {1});
    EXPECT_TRUE(sent.empty());
}

TEST_F(AlarmMonitor, OnlyTheFirst32ChannelsOfALongReportCount)
{
    ALARM_EVENT_ITEM item{};
    item.deviceId = kDevice;
    item.alarmType = 8;
    item.byteCount = 256;
    std::memset(item.channels, 1, sizeof item.channels);
    monitor.Queue(item);
    // A single call handles the whole report, and the next one finds the queue empty.
    ASSERT_TRUE(monitor.ProcessOneEvent());
    EXPECT_FALSE(monitor.ProcessOneEvent()) << "the queue is empty";
    ASSERT_EQ(sent.size(), 32u);
    // Channels are sent in rising order, so the last of the 32 starts is channel 31.
    EXPECT_EQ(sent.back(), Start(8, 31, 0));
}

TEST_F(AlarmMonitor, ALoginStartsFromAFreshState)
{
    Report(0, {1});
    // Without this reset the second report would be the same state again and would send no start.
    monitor.ResetDevice(kDevice);
    Report(0, {1});
    const std::vector<Sent> expected = {Start(0, 1, 0), Start(0, 1, 0)};
    EXPECT_EQ(sent, expected);
}
