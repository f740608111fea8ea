// The decode channel over the play double: which play library serves it, its windows and regions,
// the digital zoom, the analysis overlays and the buffer and colour calls.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "PlayTree.h"
#include "logic/CDecodeSoftChannel.h"

namespace {

class DecodeChannelTest : public ::testing::Test {
protected:
    // The double's log and set results outlast a single test, so each one starts from a cleared
    // state.
    void SetUp() override { play.Reset(); }

    // The log line expected when the fixture's channel opens a stream on `port`. It ends with the
    // channel's own address, which the library receives together with the static display callback.
    std::string OpenStreamCall(int port, int mode) const
    {
        return "PlayApi_OpenStreamEx " + std::to_string(port) + " 7680000 " + std::to_string(mode) + " " +
               Addr(reinterpret_cast<void*>(&CDecodeSoftChannel::DisplayCallback)) + " 1 " + Addr(&channel);
    }

    // Declared before the channel, whose initialiser already takes the manager from it.
    PlayTree play;
    CDecodeSoftChannel channel{6, play.sdk.get()};
};

}  // namespace

TEST_F(DecodeChannelTest, StreamsOpenOnThePlayLibraryOfTheVendor)
{
    EXPECT_TRUE(channel.OpenStream(0, 15, true));   // vendor 15 plays as vendor 0
    EXPECT_EQ(channel.PlayNumber, 0);
    EXPECT_TRUE(channel.StreamOpen);
    // The third argument of OpenStream chooses the mode: true is logged as 0, and the playback
    // channel below passes false and gets 1.
    EXPECT_EQ(play.Calls(0), std::vector<std::string>{OpenStreamCall(6, 0)});
    EXPECT_TRUE(channel.OpenStream(0, 5, true));    // already open: only the play number follows the vendor
    EXPECT_EQ(channel.PlayNumber, 2);
    // StreamOpen is already set, so the second open answers true without calling play library 2.
    EXPECT_TRUE(play.Calls(2).empty());
    EXPECT_TRUE(channel.CloseStream(0));
    EXPECT_EQ(play.Calls(2), std::vector<std::string>{"PlayApi_CloseStream 6"});
    EXPECT_TRUE(channel.CloseStream(0));            // nothing open: nothing called
    EXPECT_EQ(play.Calls(2).size(), 1u);

    // Vendor 4 has a play library of its own number, unlike 15 and 5, which are mapped to 0 and 2.
    CDecodeSoftChannel playback(80, play.sdk.get());
    EXPECT_TRUE(playback.OpenStream(0, 4, false));
    const std::string display = Addr(reinterpret_cast<void*>(&CDecodeSoftChannel::DisplayCallback));
    EXPECT_EQ(play.Calls(4),
              std::vector<std::string>{"PlayApi_OpenStreamEx 80 7680000 1 " + display + " 1 " + Addr(&playback)});

    CDecodeSoftChannel orphan(7, play.sdk.get());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(orphan.OpenStream(0, 9, true));    // no decode type, no play library 9
    EXPECT_NE(testing::internal::GetCapturedStderr().find("playsdk NULLL"), std::string::npos);
    EXPECT_FALSE(orphan.StreamOpen);
    // With no play library behind it, the channel still accepts calls and answers false or zero.
    EXPECT_FALSE(orphan.InputData(0, "x", 1, 0));
    EXPECT_EQ(orphan.GetPlayPos(0), 0.0f);
}

TEST(DecodeChannelFiles, TheFileNameGivesTheVendor)
{
    // The vendor is the number at the start of the file name, and some pairs of number and
    // extension give 0: 05 counts for .h264 but not for .mp4. Upper case in the extension makes no
    // difference, and a dot in a folder name is not taken for an extension.
    const std::pair<const char*, int> cases[] = {
        {"/records/03_dev_1.mp4", 3}, {"/records/05_dev_1.mp4", 0}, {"/records/05_dev_1.h264", 5},
        {"/records/record.h264", 0},  {"/records/15_dev.h265", 0},  {"/records/03_dev.avi", 3},
        {"/records/04_dev.AVI", 4},   {"12_x.h264", 12},            {"/a.b/c", 0},
    };
    for (auto [path, vendor] : cases)
        EXPECT_EQ(CDecodeSoftChannel::VendorOfFile(path), vendor) << path;
}

TEST_F(DecodeChannelTest, Dv264FilesLargerThanTheirHeaderGoToPlayLibraryZero)
{
    // The limit is 1036 bytes. One byte more sends the file to library 0, while exactly 1036
    // leaves it with library 2, where vendor 5 of the file name plays.
    for (auto [size, playNumber] : {std::pair{1037, 0}, {1036, 2}}) {
        const QString name = QString("05_dev_%1.h264").arg(size);
        // Five bytes of signature and size - 5 bytes of filler give exactly the wanted file size.
        play.tree.Write(name, QByteArray("264DV") + QByteArray(size - 5, 'x'));
        const std::string path = play.tree.Path(name).toStdString();
        // Clears the log so that each pass finds its one OpenFileEx call. Unlike OpenStream,
        // OpenFile calls the library even if the channel is already open.
        play.Reset();
        EXPECT_TRUE(channel.OpenFile(0, 0, path.c_str()));
        EXPECT_EQ(channel.PlayNumber, playNumber) << size;
        ASSERT_EQ(play.Calls(playNumber).size(), 1u) << size;
        EXPECT_EQ(play.Calls(playNumber)[0],
                  "PlayApi_OpenFileEx 6 " + path + " " +
                      Addr(reinterpret_cast<void*>(&CDecodeSoftChannel::FileRefCallback)) + " " +
                      Addr(reinterpret_cast<void*>(&CDecodeSoftChannel::DisplayCallback)) + " " + Addr(&channel));
    }
    play.SetResult(2, "PlayApi_OpenFileEx", 0);
    EXPECT_FALSE(channel.OpenFile(0, 0, play.tree.Path("05_dev_1036.h264").toUtf8().constData()));
    // The earlier successful open must not show through: a refused file leaves the channel marked
    // as closed.
    EXPECT_FALSE(channel.StreamOpen);
}

TEST_F(DecodeChannelTest, WindowsTakeTheLowestFreeRegionAndTheMainWindowPassesOn)
{
    EXPECT_TRUE(channel.OpenStream(0, 0, true));
    // The first window becomes the main one and needs no region call. B and C then take regions 1
    // and 2.
    EXPECT_TRUE(channel.AddDisplayWnd(0xA, 0xA0, 0));
    EXPECT_TRUE(channel.StartPlay(0xA0));
    EXPECT_TRUE(channel.AddDisplayWnd(0xB, 0xB0, 0));
    EXPECT_TRUE(channel.AddDisplayWnd(0xC, 0xC0, 0));
    EXPECT_EQ(channel.GetDisplayWndCount(), 3);
    // The return value is the number of windows left. Region 1 is free again, so D gets it
    // although C came earlier.
    EXPECT_EQ(channel.RemoveDisplayWnd(0xB, 0), 2);
    EXPECT_TRUE(channel.AddDisplayWnd(0xD, 0xD0, 0));
    play.Reset();

    const auto begin = std::chrono::steady_clock::now();
    // Playing is tied to the main window, so losing it means a stop, a new open and a start on a
    // successor. D takes over because its region 1 is lower than C's 2, and C moves down to region
    // 1.
    EXPECT_EQ(channel.RemoveDisplayWnd(0xA, 0), 2);
    // The change of main window includes a pause of at least half a second, so this call blocks
    // its caller for that long.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    const std::vector<std::string> moved = {
        "PlayApi_StopPlay 6", "PlayApi_CloseStream 6", OpenStreamCall(6, 0), "PlayApi_StartPlay 6 208",   // D, 0xD0
        "PlayApi_SetDisplayRegion 6 1 [0,0,0,0] 192 1"};                                                // C, 0xC0
    EXPECT_EQ(play.Calls(0), moved);
    EXPECT_FALSE(channel.HasDisplayWnd(0xA));
    EXPECT_TRUE(channel.HasDisplayWnd(0xC));
    EXPECT_TRUE(channel.HasDisplayWnd(0xD));
    // Removing a window that is not there changes nothing and still returns the current count.
    EXPECT_EQ(channel.RemoveDisplayWnd(0x99, 0), 2);   // unknown window
}

TEST_F(DecodeChannelTest, RegionsAreSwitchedOnAndOffAndASeventeenthWindowIsRefused)
{
    // Takes region 0. The loop adds 15 more and so fills regions 1 to 15.
    channel.AddDisplayWnd(100, 1000, 0);
    for (uint64_t n = 1; n < 16; ++n)
        ASSERT_TRUE(channel.AddDisplayWnd(100 + n, 1000 + n, 0)) << n;
    EXPECT_FALSE(channel.AddDisplayWnd(200, 2000, 0));
    EXPECT_EQ(channel.GetDisplayWndCount(), 16);
    const auto calls = play.Calls(0);
    // 16 windows give 15 calls: none for the main window, and none for the refused seventeenth.
    ASSERT_EQ(calls.size(), 15u);
    EXPECT_EQ(calls[0], "PlayApi_SetDisplayRegion 6 1 [0,0,0,0] 1001 1");
    EXPECT_EQ(calls[14], "PlayApi_SetDisplayRegion 6 15 [0,0,0,0] 1015 1");
    play.Reset();
    // Window 107 is in region 7. Switching it off passes a fixed rectangle, no window and 0 as the
    // last argument; the other windows keep their regions.
    EXPECT_EQ(channel.RemoveDisplayWnd(107, 0), 15);
    EXPECT_EQ(play.Calls(0), std::vector<std::string>{"PlayApi_SetDisplayRegion 6 7 [0,0,1024,1024] 0 0"});

    // A region the library refuses is not taken; a stop forgets every window, even when it fails.
    play.SetResult(0, "PlayApi_SetDisplayRegion", 0);
    EXPECT_FALSE(channel.AddDisplayWnd(300, 3000, 0));
    EXPECT_FALSE(channel.HasDisplayWnd(300));
    play.SetResult(0, "PlayApi_StopPlay", 0);
    // The failure is returned to the caller, but the window list is emptied all the same.
    EXPECT_FALSE(channel.StopPlay(0, false));
    EXPECT_EQ(channel.GetDisplayWndCount(), 0);
}

TEST_F(DecodeChannelTest, DigitalZoomScalesWindowPixelsIntoThePicture)
{
    const QPoint window(640, 480);
    // The picture is 1920 x 1080 here: x 160 of 640 becomes 480 and y 120 of 480 becomes 270,
    // likewise 480 and 360 become 1440 and 810.
    channel.SetDisplayRange(0x77, {160, 120}, {480, 360}, true, window);
    channel.SetDisplayRange(0x77, {0, 0}, {640, 480}, true, window);     // the whole window inside the zoom
    // Coordinates are relative to what is currently shown, 960 x 540 picture pixels from (480,
    // 270). So x 160 gives 480 + 160 / 640 * 960 = 720 and y 120 gives 270 + 135 = 405.
    channel.SetDisplayRange(0x77, {160, 120}, {320, 240}, true, window); // a quarter of the zoom
    // Switching the zoom off passes the points on unscaled with 0 as the last argument, and later
    // selections start from the whole picture again.
    channel.SetDisplayRange(0x77, {1, 2}, {3, 4}, false, window);
    // x 100 and 103 become 300 and 309, too narrow a strip to zoom into, so no call is made.
    channel.SetDisplayRange(0x77, {100, 0}, {103, 480}, true, window);   // 9 picture pixels wide: nothing
    channel.SetDisplayRange(0x77, {0, 0}, {640, 480}, true, {0, 480});   // no window size: nothing
    std::vector<std::string> regions;
    // Keeps the region calls alone, so other calls made along the way do not affect the
    // comparison.
    for (const std::string& call : play.Calls(0))
        if (call.rfind("PlayApi_SetDisplayRegion", 0) == 0)
            regions.push_back(call);
    const std::vector<std::string> expected = {
        "PlayApi_SetDisplayRegion 6 0 [480,270,1440,810] 0 1", "PlayApi_SetDisplayRegion 6 0 [480,270,1440,810] 0 1",
        "PlayApi_SetDisplayRegion 6 0 [720,405,960,540] 0 1", "PlayApi_SetDisplayRegion 6 0 [1,2,3,4] 0 0"};
    EXPECT_EQ(regions, expected);
}

TEST_F(DecodeChannelTest, AnalysisRecordsAreCutIntoTheirBlocks)
{
    // The sizes are the sums of the blocks: 20 + 160 + 36 + 64 = 280 for a rule and 8 + 740 + 64 =
    // 812 for a line. The last record has 84 bytes and one more behind them.
    unsigned char rule[280] = {};
    unsigned char line[812] = {};
    unsigned char hum[85] = {};
    const int32_t lineValues[2] = {7, 9};
    std::memcpy(line, lineValues, sizeof lineValues);
    hum[84] = 1;
    // Byte 12 is still 0, which selects the 160-byte block at offset 20. With 1 the 36-byte block
    // at 180 is used, and with 2 the answer is true without any call.
    EXPECT_TRUE(channel.SetPEARule(0, 0, rule));
    rule[12] = 1;
    EXPECT_TRUE(channel.SetPEARule(0, 0, rule));
    rule[12] = 2;
    EXPECT_TRUE(channel.SetPEARule(0, 0, rule));   // a kind without a drawing
    EXPECT_TRUE(channel.SetAnalysiLine(0, 0, line));
    EXPECT_TRUE(channel.SetHum(0, 0, hum));
    // The expected addresses lie inside the test's own arrays: the blocks are passed in place and
    // not copied. Only the two leading integers of the line record, 7 and 9, go by value.
    const std::vector<std::string> expected = {
        "PlayApi_SetPEARule 6 1 " + Addr(rule) + " 20 " + Addr(rule + 20) + " 160 " + Addr(rule + 216) + " 64",
        "PlayApi_SetPEARule 6 1 " + Addr(rule) + " 20 " + Addr(rule + 180) + " 36 " + Addr(rule + 216) + " 64",
        "PlayApi_SetAnalysiLine 6 1 7 9 " + Addr(line + 8) + " 740 " + Addr(line + 748) + " 64",
        "PlayApi_SetHum 6 1 " + Addr(hum) + " 84"};
    EXPECT_EQ(play.Calls(0), expected);
}

TEST_F(DecodeChannelTest, BuffersColoursAndPauseFollowTheLibrary)
{
    channel.OpenStream(0, 0, true);
    play.Reset();
    EXPECT_TRUE(channel.ResetBuffer(0));
    play.SetResult(0, "PlayApi_ResetBuffer", 0);
    EXPECT_FALSE(channel.ResetBuffer(0));
    // A reset takes two calls, first 3 and then 1. When the first fails, the second is left out,
    // so the failed attempt adds a single line.
    EXPECT_EQ(play.Calls(0), (std::vector<std::string>{"PlayApi_ResetBuffer 6 3", "PlayApi_ResetBuffer 6 1",
                                                       "PlayApi_ResetBuffer 6 3"}));
    // -1 is no value the double returns, and its four answers differ, so a swapped or unwritten
    // output would be noticed.
    int values[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(channel.GetColor(0, &values[0], &values[1], &values[2], &values[3]));
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_TRUE(channel.PlayPause(0, true));
    EXPECT_TRUE(channel.Paused());
    play.SetResult(0, "PlayApi_PlayPause", 0);
    // The pause state follows the library's answer: a resume that fails leaves the channel paused.
    EXPECT_FALSE(channel.PlayPause(0, false));
    EXPECT_TRUE(channel.Paused());
    // Stopping clears the pause, so the next playback does not start out marked as paused.
    channel.StopPlay(0, false);
    EXPECT_FALSE(channel.Paused());

    CDecodeSoftChannel orphan(8, play.sdk.get());
    orphan.OpenStream(0, 9, true);
    int untouched = 42;
    // Without a play library the outputs are not written, so a caller must check the result before
    // using the values.
    EXPECT_FALSE(orphan.GetColor(0, &untouched, &untouched, &untouched, &untouched));
    EXPECT_EQ(untouched, 42);
}

TEST_F(DecodeChannelTest, StopAllSoundReachesEveryPlayLibrary)
{
    EXPECT_TRUE(CDecodeChannel::StopAllSound(play.sdk.get()));
    // The call is not tied to a channel or port; each of the loaded play libraries 0, 2 and 4 gets
    // it once.
    for (int library : {0, 2, 4})
        EXPECT_EQ(play.Calls(library), std::vector<std::string>{"PlayApi_StopSound"}) << library;
    // A manager on a folder that does not exist has no play library to reach, and the answer is
    // false.
    CSdkManager empty(play.tree.Path("nothing"), CNetSdkWrapper::P2PServer{});
    EXPECT_FALSE(CDecodeChannel::StopAllSound(&empty));
}
