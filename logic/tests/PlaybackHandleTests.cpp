// The playback handle: record types and the time line, speed steps and volume, the answers to
// downloads, a seek with the freeze armed, and local files moving on to the next on the GUI thread.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <thread>

#include "PlaybackFixture.h"
#include "app/CPlayWndInfo.h"
#include "logic/CPlaybackHandle.h"
#include "logic/IPlaybackPageLink.h"

namespace {

// Stands in for the page by writing down what the handle asks of it. Nothing is passed on to a
// playback module, so no answer comes by itself: a test that needs one builds it and calls
// OnLogicMsgAck.
class FakePageLink : public IPlaybackPageLink {
public:
    std::vector<Inner_Msg_t> sent;
    std::vector<std::string> events;

    // Stores the message by value, so the test does not depend on how long the caller's object
    // lives.
    void SendLogicMsg(Inner_Msg_t* msg) override { sent.push_back(*msg); }
    void EnableRefreshWnd(int wnd, bool enable) override
    {
        events.push_back("refresh " + std::to_string(wnd) + " " + std::to_string(enable));
    }
    void SetToolBtnEnable(bool, bool) override { events.push_back("buttons"); }
    void ShowTipMessage(const QString& text) override { events.push_back("tip " + text.toStdString()); }
    // Flattens the call into one line such as "download 501 4 R(-1)", which lets a test compare
    // id, state and text at once.
    void FlushDownLoadStatus(uint32_t playId, int32_t state, const QString& text) override
    {
        events.push_back("download " + std::to_string(playId) + " " + std::to_string(state) + " " + text.toStdString());
    }
    void ResetWndBtnStatus(int wnd) override { events.push_back("buttons reset " + std::to_string(wnd)); }
};

class PlaybackHandleTest : public ::testing::Test, public PlaybackFixture {
protected:
    PlaybackHandleTest()
    {
        for (int i = 0; i < CPlaybackHandle::kWindows; ++i)
            wnds.push_back(std::make_unique<CPlayWndInfo>(i));
        CPlaybackHandle::Context context;
        context.page = &page;
        // Numbers outside 0 to 8 give null, the handle's sign that there is no such window.
        context.wndInfo = [this](int wnd) { return wnd >= 0 && wnd < 9 ? wnds[size_t(wnd)].get() : nullptr; };
        context.nextSequence = [this] { return ++sequence; };
        context.activeWnd = [] { return 0; };
        context.talkDevice = [] { return 0u; };
        // The T(...) and R(...) wrappers show in the final text whether it came from a translation
        // key or from a result code.
        context.translate = [](const char* key) { return QString("T(%1)").arg(key); };
        context.resultText = [](const Inner_Msg_t& answer) { return QString("R(%1)").arg(answer.result); };
        context.mayPlay = [](uint32_t, uint32_t) { return true; };   // the admin's handle
        handle = std::make_unique<CPlaybackHandle>(services, context);
    }

    CPlayWndInfo& Wnd(int i) { return *wnds[size_t(i)]; }

    FakePageLink page;
    std::vector<std::unique_ptr<CPlayWndInfo>> wnds;
    uint32_t sequence = 500;
    // Declared last and therefore destroyed first, while the page and the windows its context
    // points to still exist.
    std::unique_ptr<CPlaybackHandle> handle;
};

}  // namespace

TEST(PlaybackHandleRules, TheRecordTypeIsTheFirstLetterInBrackets)
{
    // The first bracket pair with exactly one letter decides: "[D][M]" is 2, and "[MM]_[R]" skips
    // the two-letter pair and gives 3. An unknown letter, a missing bracket and an empty name all
    // give -1.
    const std::vector<std::pair<const char*, int>> cases = {
        {"ch01_[M]_20240305.h264", 4}, {"[R]", 3},      {"x[A]", 1}, {"[D][M]", 2}, {"[I]", 5},  {"[H]", 0},
        {"[P]", 6},                    {"[V]", 6},      {"[Y]", 7},  {"[E]", 7},    {"[T]", 7},  {"[Q]", -1},
        {"plain.h264", -1},            {"[MM]_[R]", 3}, {"[M", -1},  {"M]", -1},   {"", -1}};
    for (auto [name, type] : cases)
        EXPECT_EQ(CPlaybackHandle::GetRecordType(name), type) << name;
}

TEST(PlaybackHandleRules, ARecordPastMidnightFillsTheDayToItsLastSecond)
{
    // One entry for each second of the day, 24 * 3600 = 86400, so valid indexes are 0 to 86399.
    std::vector<uint32_t> line(86400, CPlaybackHandle::kEmptyColour);
    RECORD_FILE_INFO records[2] = {};
    // 23:00 is second 23 * 3600 = 82800. The end lies 30 minutes into the next day, so filling has
    // to stop at 86399 or it would write past the array.
    records[0].startTime = LocalTime(2024, 3, 5, 23, 0, 0);
    records[0].endTime = LocalTime(2024, 3, 6, 0, 30, 0);
    std::strcpy(records[0].filePath, "a_[M].h264");
    records[1].startTime = LocalTime(2024, 3, 5, 1, 0, 0);
    records[1].endTime = LocalTime(2024, 3, 5, 1, 0, 10);
    // This record's path is empty, which yields -1 as type, so the colour has to come from
    // recordType.
    records[1].recordType = 1;
    VG_Record_Result_Info result{};
    result.count = 2;
    result.records = records;
    CPlaybackHandle::FillTimeLine(line.data(), result);
    EXPECT_EQ(line[82799], CPlaybackHandle::kEmptyColour);
    EXPECT_EQ(line[82800], 0xFFFF0000u);
    EXPECT_EQ(line[86398], 0xFFFF0000u);
    EXPECT_EQ(line[86399], 0xFFFF0000u) << "the day's last second is filled like every other";
    EXPECT_EQ(line[3600], 0xFF33A3DCu) << "the device's type when the name has none";
    EXPECT_EQ(line[3609], 0xFF33A3DCu);
    // The end second is not filled: 01:00:00 to 01:00:10 covers the ten entries 3600 to 3609.
    EXPECT_EQ(line[3610], CPlaybackHandle::kEmptyColour);
}

TEST_F(PlaybackHandleTest, SpeedStepsAreCodedAndBounded)
{
    // The window is put into a playing state by hand, as no session is opened here.
    Wnd(1).state = 2;
    Wnd(1).playState = 1;
    Wnd(1).playId = 9;
    Wnd(1).speed = 4096;
    ASSERT_TRUE(handle->PlayFast(1));
    ASSERT_EQ(page.sent.size(), 1u);
    EXPECT_EQ(page.sent[0].msgId, uint32_t(MSG_PLAYBACK_SPEED));
    // param3 is the direction and value1 the number of doublings: 8192 is 1024 * 2^3, sent as 1
    // and 3.
    EXPECT_EQ(page.sent[0].param3, 1);
    EXPECT_EQ(page.sent[0].value1, 3);
    EXPECT_EQ(Wnd(1).speed, 8192);
    // 8192 is the upper bound; a refused step returns false and sends nothing.
    EXPECT_FALSE(handle->PlayFast(1));
    EXPECT_EQ(page.sent.size(), 1u);

    // One halving leads to 128, which is 1024 / 2^3, so the message carries direction 0 and again
    // 3. The next step down is refused.
    Wnd(1).speed = 256;
    ASSERT_TRUE(handle->PlaySlow(1));
    EXPECT_EQ(page.sent[1].param3, 0);
    EXPECT_EQ(page.sent[1].value1, 3);
    EXPECT_FALSE(handle->PlaySlow(1));
    Wnd(1).playState = 2;
    // 1024 leaves room in both directions, so only the paused playState can be the reason for the
    // refusal.
    Wnd(1).speed = 1024;
    EXPECT_FALSE(handle->PlayFast(1)) << "paused";
}

TEST_F(PlaybackHandleTest, VolumeLevelsRunFromOneToTen)
{
    Wnd(0).state = 3;
    // Silence is still level 1, not 0. The middle value checks the rounding: 32767 * 10 / 65535 is
    // just under 5, yet level 5 is expected.
    for (auto [raw, level] : {std::pair{0, 1}, {65535, 10}, {32767, 5}}) {
        play.SetResult(0, "PlayApi_GetVolume", raw);
        EXPECT_EQ(handle->GetVolume(0), level) << raw;
    }
    // The double would still answer 32767, which is level 5; getting 1 shows that a window in
    // state 0 does not use that answer.
    Wnd(0).state = 0;
    EXPECT_EQ(handle->GetVolume(0), 1);
}

TEST_F(PlaybackHandleTest, AFailedDownloadShowsAFailureAndRemovesItsFile)
{
    for (int32_t result : {-10, -1}) {
        const QString path = QString("/tmp/rurivi-handle-%1.h264").arg(-result);
        // The file must really exist beforehand, or its absence at the end would prove nothing.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Cleared on each pass so that sent[0] and the single expected event belong to this result
        // code.
        page.sent.clear();
        page.events.clear();
        handle->DownLoadByRecordFile(FilePlay(0, {File(1, 2, 3)}), path);
        ASSERT_EQ(page.sent.size(), 1u);
        // The answer starts as a copy of the request, which keeps its ids, and only the kind and
        // the result are changed.
        Inner_Msg_t answer = page.sent[0];
        answer.msgKind = MsgKind_Response;
        answer.result = result;
        handle->OnLogicMsgAck(page.sent[0], answer);
        // The play id passed in was 0; the handle chose the real one, and it can be read only from
        // the message it sent.
        const uint32_t playId = uint32_t(page.sent[0].param1);
        EXPECT_EQ(page.events, std::vector<std::string>{"download " + std::to_string(playId) + " 4 R(" +
                                                        std::to_string(result) + ")"});
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(store.FindFilePlayInfo(playId), nullptr);
    }
}

TEST_F(PlaybackHandleTest, ASeekByTimeWithTheFreezeArmedSendsTheFreezeAgain)
{
    Time_Play_Info_t span = TimePlay(77, 0, 100, 200);
    handle->SendFreezeCmd(span, 25);
    ASSERT_TRUE(handle->IsFreezeArmed());
    // Drops what arming the freeze has sent, so the ids below come from the seek alone.
    page.sent.clear();
    EXPECT_TRUE(handle->SeekTimePlayback(span));
    std::vector<uint32_t> ids;
    for (const Inner_Msg_t& msg : page.sent)
        ids.push_back(msg.msgId);
    // The whole sequence is compared, so a changed order fails as well as a lost message. The last
    // of the three carries 3 in devId, equal to the window TimePlay sets.
    EXPECT_EQ(ids, (std::vector<uint32_t>{406, 410, 409}));
    EXPECT_EQ(page.sent[2].devId, 3u);
    EXPECT_TRUE(handle->IsFreezeArmed());
}

TEST_F(PlaybackHandleTest, TheEndOfALocalFileMovesOnOnTheGuiThread)
{
    int argc = 1;
    char name[] = "handle";
    char* argv[] = {name, nullptr};
    // Work handed to the GUI thread needs an application object and its event processing. The
    // thread that creates it here, the test's own, counts as the GUI thread.
    QCoreApplication app(argc, argv);
    RECORD_FILE_INFO first = File(1, 2, 3), second = File(3, 4, 5);
    std::strcpy(first.filePath, "/tmp/first.h264");
    std::strcpy(second.filePath, "/tmp/second.h264");
    Series_Play_Info_t info = FilePlay(0, {first, second});
    info.window = 4;
    ASSERT_TRUE(handle->PlayLocalFile(info, true));
    const uint32_t playId = Wnd(4).playId;
    EXPECT_EQ(Wnd(4).state, 3);
    // Empties the play log, so a later mention of the second path can only come from the move to
    // that file.
    play.Reset();

    // The callback receives the handle as an integer in its user value, the form in which a C
    // callback carries an object pointer.
    std::thread playThread([&] { CPlaybackHandle::OnFileEnd(79, uint64_t(reinterpret_cast<uintptr_t>(handle.get()))); });
    playThread.join();
    // The thread has already been joined, so the callback is finished; the index is still 0
    // because the move waits in the event queue until processEvents.
    EXPECT_EQ(store.FindFilePlayInfo(playId)->fileIndex, 0) << "nothing is touched off the GUI thread";
    app.processEvents();
    EXPECT_EQ(store.FindFilePlayInfo(playId)->fileIndex, 1);
    EXPECT_EQ(Wnd(4).state, 3);
    EXPECT_NE(play.CallText(0).find("/tmp/second.h264"), std::string::npos);

    // Index 1 is the last of two files, so this end finds no successor and the window returns to
    // state 0.
    CPlaybackHandle::OnFileEnd(79, uint64_t(reinterpret_cast<uintptr_t>(handle.get())));
    app.processEvents();
    EXPECT_EQ(Wnd(4).state, 0) << "after the last file the window stops";
}
