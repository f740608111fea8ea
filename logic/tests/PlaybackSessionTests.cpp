// A playback or download session over the playback network double: what it asks of the library,
// and what it reports of progress, the end and stalls (with an injected clock).

#include <gtest/gtest.h>

#include <ctime>

#include "PlaybackFixture.h"
#include "logic/CPlaybackSession.h"

namespace {

using ProgressFn = void (*)(uint32_t, uint32_t);
using LastConfigFn = void (*)(uint8_t*);
using FailFn = void (*)(bool, bool);

// Each test drives one CPlaybackSession, then compares the double's call log and the pairs of
// event code and value gathered in the event log. Code 3 carries progress in thousandths, with
// 10000 kept for a finished download, and code 7 reports a stall. Events may arrive from another
// thread, so tests wait for them rather than read at once. Stall time passes only when a test
// raises the injected clock, while short real sleeps give an unwanted second report the chance to
// appear.
size_t Count(const std::vector<std::pair<int32_t, uint32_t>>& events, std::pair<int32_t, uint32_t> event)
{
    return size_t(std::count(events.begin(), events.end(), event));
}

class PlaybackSessionTest : public ::testing::Test, public PlaybackFixture {
protected:
    // A session is given the address of this log. Sessions are locals of the test bodies, so they
    // end before it does.
    EventLog events;
};

}  // namespace

TEST_F(PlaybackSessionTest, AFileStartsAtItsPositionByBytesOrByTime)
{
    CPlaybackSession session(&events, services);
    const auto file = FilePlay(21, {File(1000, 2000, 1000000)});
    const uint64_t handle = session.StartFile(false, file, false, 500);
    ASSERT_NE(handle, 0u);
    // Position 500 of 1000 in a file of 1000000 bytes is byte 500000. The time argument has all
    // bits set, as this seek goes by bytes.
    EXPECT_EQ(LastCall(), "Seek " + std::to_string(handle) + " 500000 4294967295");
    EXPECT_EQ(session.Window(), 2);
    EXPECT_TRUE(session.Stop());
    EXPECT_EQ(LastCall(), "StopPlayback " + std::to_string(handle));

    store.streamType = 1;
    // By time, position 250 is a quarter of the 2400 seconds, so play is asked for from 600
    // seconds after ten o'clock to the file's end.
    const uint32_t ten = LocalTime(2024, 3, 5, 10, 0, 0);
    auto byTime = FilePlay(22, {File(ten, ten + 2400, 1000)});
    // This window value is wider than 32 bits. The log must show only its low half, 0x77 or 119,
    // followed by the stream type taken from the store.
    byTime.nativeWnd = 0x1234500000077ull;
    ASSERT_NE(session.StartFile(false, byTime, true, 250), 0u);
    EXPECT_EQ(LastCall(), "PlayTime 7001 1 " + std::to_string(ten + 600) + " " + std::to_string(ten + 2400) + " " +
                              std::to_string(uint32_t(0x500000077u)) + " stream 1")
        << "the ninth argument is the stream word";
}

TEST_F(PlaybackSessionTest, AFailedStartLeavesNothingOpen)
{
    CPlaybackSession session(&events, services);
    // Here the start succeeds and the seek after it is refused, so the session already owns a
    // handle that it has to give back.
    Control<FailFn>("PlaybackDouble_FailStarts")(false, true);
    EXPECT_EQ(session.StartFile(false, FilePlay(1, {File(1, 2, 100)}), false, 0), 0u) << "a failed seek stops it";
    // 100 is the double's first handle, so this needs a count that no earlier start has moved.
    EXPECT_TRUE(HasCall("StopPlayback 100"));
    // Window 2 uses decode channel 77, as window 0 uses 75 in the end-to-end test. A channel left
    // open would show that the failed start was not undone.
    EXPECT_FALSE(Channel(77)->StreamOpen);
    Control<FailFn>("PlaybackDouble_FailStarts")(true, false);
    EXPECT_EQ(session.StartTime(false, TimePlay(2, 10, 20, 30)), 0u);
    EXPECT_FALSE(Channel(78)->StreamOpen);
    EXPECT_EQ(session.StartFile(false, FilePlay(3, {}), false, 0), 0u) << "no file to play";
    // An unknown device has its own return value, so callers can tell it from a start that failed
    // with 0.
    deviceKnown = false;
    EXPECT_EQ(session.StartFile(true, FilePlay(4, {File(1, 2, 3)}), false, 0), CPlaybackSession::kNoDevice);
    EXPECT_EQ(session.Handle(), 0u);
}

TEST_F(PlaybackSessionTest, AStalledDownloadIsReportedOncePerStallAndNeverAsComplete)
{
    CPlaybackSession session(&events, services);
    session.SetSavePath("/tmp/rurivi-download.h264", false);
    ASSERT_NE(session.StartFile(true, FilePlay(31, {File(100, 200, 1000)}), false, 0), 0u);
    EXPECT_EQ(LastCall(), "DownloadFile 7001 1 100 /tmp/rurivi-download.h264");
    auto progress = Control<ProgressFn>("PlaybackDouble_Progress");
    progress(1000, 950);
    // Waiting here makes sure the progress has been handled at the old time before the clock
    // jumps; 950 of 1000 is 950 thousandths.
    ASSERT_TRUE(WaitFor([&] { return Count(events.Events(), {3, 950}) == 1; }));

    // Thirty seconds without progress is already a stall.
    now += 30;
    ASSERT_TRUE(WaitFor([&] { return Count(events.Events(), {7, 0}) == 1; }));
    // More silence belongs to the same stall. The real sleep gives the session time to report
    // again if it were going to.
    now += 5;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Count(events.Events(), {7, 0}), 1u) << "one report per stall";
    EXPECT_EQ(Count(events.Events(), {3, 10000}), 0u) << "a stall is not a completed download";

    progress(1000, 960);   // data again, then a second stall
    now += 31;
    ASSERT_TRUE(WaitFor([&] { return Count(events.Events(), {7, 0}) == 2; }));

    // A current value with all bits set means the end of the download, not a position. It becomes
    // event 10000, and Current() then gives the total.
    progress(1000, 0xFFFFFFFFu);
    ASSERT_TRUE(WaitFor([&] { return Count(events.Events(), {3, 10000}) == 1; }));
    EXPECT_EQ(session.Current(), 1000u);
    now += 60;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Count(events.Events(), {7, 0}), 2u) << "a finished download never stalls";
}

TEST_F(PlaybackSessionTest, ADownloadTheLibraryReportsBrokenOffIsStalledAtOnceAndNeverComplete)
{
    CPlaybackSession session(&events, services);
    session.SetSavePath("/tmp/rurivi-download.h264", false);
    ASSERT_NE(session.StartFile(true, FilePlay(32, {File(100, 200, 400000)}), false, 0), 0u);
    auto progress = Control<ProgressFn>("PlaybackDouble_Progress");
    // 100000 of 400000 is a quarter, hence 250.
    progress(400000, 100000);
    ASSERT_TRUE(WaitFor([&] { return Count(events.Events(), {3, 250}) == 1; }));
    progress(400000, 0xFFFFFFFEu);   // the device ended before its total, or the connection broke
    ASSERT_TRUE(WaitFor([&] { return Count(events.Events(), {7, 0}) == 1; }));
    // Neither a long silence nor the same code again may bring a second report once the break has
    // been reported.
    now += 60;
    progress(400000, 0xFFFFFFFEu);
    // Normal progress stops at 1000, so this loop also catches a completion event of 10000 among
    // all that arrived.
    for (const auto& event : events.Events())
        EXPECT_TRUE(event.first == 7 || (event.first == 3 && event.second <= 1000))
            << "event " << event.first << " " << event.second;
    EXPECT_EQ(Count(events.Events(), {7, 0}), 1u) << "one report";
}

TEST_F(PlaybackSessionTest, StoppingADownloadOpensTheFileItWroteAndASecondStopOnlyResets)
{
    CPlaybackSession session(&events, services);
    session.SetSavePath("/tmp/some picture.jpg", true);
    const auto picture = FilePlay(41, {File(100, 200, 10)});
    const uint64_t handle = session.StartFile(true, picture, false, 0);
    ASSERT_NE(handle, 0u);
    // Set after the start and still obeyed, so the choice to open the picture is read when the
    // download stops.
    session.SetShowPicture(true);
    EXPECT_TRUE(session.Stop());
    EXPECT_EQ(LastCall(), "StopDownload " + std::to_string(handle));
    EXPECT_EQ(opened, std::vector<std::string>{"/tmp/some picture.jpg"});
    // The second stop still returns true, but must neither call the library again nor open the
    // picture twice.
    const size_t calls = Calls().size();
    EXPECT_TRUE(session.Stop());
    EXPECT_EQ(Calls().size(), calls);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PlaybackSessionTest, ADownloadByTimeCarriesItsPathAndTheRecordFormat)
{
    CPlaybackSession session(&events, services);
    session.SetSavePath("/tmp/span.h264", false);
    ASSERT_NE(session.StartTime(true, TimePlay(51, 5000, 0, 9000)), 0u);
    // The span 5000 to 9000 is followed by record type 0, the path, flag 0 and the format. Mode 3
    // is the same kind number the end-to-end test sends to download by time.
    EXPECT_EQ(LastCall(), "DownloadTime 7001 1 5000 9000 0 /tmp/span.h264 0 format 2");
    EXPECT_EQ(session.Mode(), 3u);
}

TEST_F(PlaybackSessionTest, FreezeSendsTheRangeAsLocalDateAndTime)
{
    CPlaybackSession session(&events, services);
    Time_Play_Info_t span = TimePlay(61, 0, LocalTime(2024, 3, 5, 10, 20, 30), LocalTime(2025, 12, 31, 23, 59, 58));
    // Freezing needs a running playback, so the same span is refused before the start and accepted
    // after it.
    EXPECT_FALSE(session.Freeze(span, 3)) << "nothing plays";
    ASSERT_NE(session.StartTime(false, span), 0u);
    ASSERT_TRUE(session.Freeze(span, 3));
    EXPECT_EQ(LastCall(), "SetConfig 7001 180 1");
    uint8_t record[188];
    Control<LastConfigFn>("PlaybackDouble_LastConfig")(record);
    // Copies the bytes out, as the plain byte array promises no alignment for an int32_t.
    auto at = [&](size_t offset) {
        int32_t value;
        std::memcpy(&value, record + offset, 4);
        return value;
    };
    // Offset 0 holds the value given to Freeze. The start date begins at 116 and the end date 32
    // bytes later at 148, each as year, month counted from 1, day, one more word, then hour,
    // minute and second. So the start hour 10 is at 132 and the end hour 23 at 164.
    const std::vector<std::pair<size_t, int32_t>> expected = {{0, 3},     {116, 2024}, {120, 3},   {124, 5},
                                                              {128, 0},   {132, 10},   {136, 20},  {140, 30},
                                                              {148, 2025}, {152, 12},  {156, 31},  {164, 23},
                                                              {168, 59},  {172, 58},   {184, 0}};
    for (auto [offset, value] : expected)
        EXPECT_EQ(at(offset), value) << "offset " << offset;
}

TEST_F(PlaybackSessionTest, DataFlowChecksReportAStallAndItsEndOnce)
{
    CPlaybackSession session(&events, services);
    ASSERT_NE(session.StartTime(false, TimePlay(71, 10, 20, 30)), 0u);
    auto data = Control<void (*)(const uint8_t*, uint32_t)>("PlaybackDouble_Data");
    const uint8_t block[4] = {1, 2, 3, 4};
    data(block, 4);
    // Each step says whether a block arrives before the check and what the check must return: 1
    // when data has stopped, 2 when it is back, 0 when nothing changed. The block sent above
    // explains the first 0, and the third step stays 0 because that stall was already told.
    const std::vector<std::pair<bool, int>> steps = {{false, 0}, {false, 1}, {false, 0}, {true, 2}, {true, 0}, {false, 1}};
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].first)
            data(block, 4);
        EXPECT_EQ(session.CheckDataFlow(), steps[i].second) << "check " << i;
    }
}
