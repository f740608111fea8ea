// The playback module over the playback network double: searches and their merged results,
// opening, refusing and stopping sessions, events and the data-flow sweep as notifications.

#include <gtest/gtest.h>

#include "PlaybackFixture.h"

namespace {

using AnswerFn = void (*)(int32_t, uint32_t, int32_t, uint8_t);
using ProgressFn = void (*)(uint32_t, uint32_t);

// Runs the module and a page on threads of their own and talks to them by messages, as in normal
// use. Answers and notifications arrive later, so a test waits for them with WaitFor instead of
// reading them directly after posting.
class PlaybackModuleTest : public ::testing::Test, public PlaybackFixture {
protected:
    PlaybackModuleTest() : module(&page, services)
    {
        // The page runs first, so a receiver is ready before the module can send anything.
        page.Start(QThread::InheritPriority);
        module.Start(QThread::InheritPriority);
    }
    // The module's thread has to end before the members and the fixture's callbacks are destroyed,
    // since it uses them.
    ~PlaybackModuleTest() override { module.Stop(CProcessBase::kWaitForever); }

    // Posts a request and waits for its answer.
    int32_t Ask(uint32_t msgId, int32_t param1, int32_t param2, uint32_t devId = 0, const char* text = nullptr)
    {
        const uint32_t seq = Post(msgId, param1, param2, devId, text);
        int32_t result = 99;
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. Without
        // an answer the result stays 99, so the caller's own comparison fails too.
        EXPECT_TRUE(WaitFor([&] { return page.ResultOf(seq, &result); })) << "request " << msgId;
        return result;
    }
    uint32_t Post(uint32_t msgId, int32_t param1, int32_t param2, uint32_t devId = 0, const char* text = nullptr)
    {
        Inner_Envelope_t envelope;
        std::memset(&envelope, 0, sizeof envelope);
        envelope.msg.msgId = msgId;
        // Numbers start at 1 and are not reused within a test, which is how an answer is matched
        // to its request.
        envelope.msg.seq = ++m_seq;
        envelope.msg.param1 = param1;
        envelope.msg.param2 = param2;
        envelope.msg.devId = devId;
        // At most size - 1 characters are copied into the zeroed field, so a text that is too long
        // is cut but still terminated.
        if (text)
            std::strncpy(envelope.msg.text1, text, sizeof envelope.msg.text1 - 1);
        envelope.senderId = ModuleId_Page;
        envelope.receiverId = ModuleId_Playback;
        module.PostMsg(envelope);
        return envelope.msg.seq;
    }
    std::vector<Inner_Msg_t> Notifications(uint32_t msgId)
    {
        std::vector<Inner_Msg_t> out;
        for (const Inner_Msg_t& msg : page.Received(MsgKind_Notify))
            if (msg.msgId == msgId)
                out.push_back(msg);
        return out;
    }
    // The open request carries only the play id, so this entry must be in the store before it is
    // posted.
    void StoreFilePlay(uint32_t playId, uint32_t channel = 1)
    {
        Series_Play_Info_t info = FilePlay(playId, {File(100, 200, 1000)});
        info.channel = channel;
        store.SetFilePlayInfo(playId, &info);
    }

    PageSide page;
    CPlayBackMdl module;
    uint32_t m_seq = 0;
};

}  // namespace

TEST_F(PlaybackModuleTest, SearchAnswersAddUpUnderTheQueryId)
{
    RECORD_QUERY_COND condition{};
    condition.devID = int32_t(kDevice);
    store.SetQueryCondition(5, &condition);
    store.streamType = 1;
    EXPECT_EQ(Ask(MSG_SEARCH_RECORDS, 6, 0), -1) << "no condition";

    const uint32_t first = Post(MSG_SEARCH_RECORDS, 5, 0);
    // The search must have reached the double before the next request, or that one would not meet
    // a running search.
    ASSERT_TRUE(WaitFor([&] { return HasCall("Query login 7001 stream 1"); }));
    EXPECT_EQ(Ask(MSG_SEARCH_RECORDS, 5, 0), -1) << "a search already runs";
    auto answer = Control<AnswerFn>("PlaybackDouble_AnswerSearch");
    // Reports 2 records from 1000 on; as the starts below show, they lie 600 seconds apart: 1000
    // and 1600.
    answer(2, 1000, int32_t(kDevice), 1);
    int32_t result = 99;
    ASSERT_TRUE(WaitFor([&] { return page.ResultOf(first, &result); }));
    EXPECT_EQ(result, 0);

    const uint32_t second = Post(MSG_SEARCH_RECORDS, 5, 0);
    // Waiting for the query line would succeed at once, because the first search left the same
    // line in the log; the growing count shows the new call.
    ASSERT_TRUE(WaitFor([&] { return Calls().size() == 3; }));
    answer(3, 5000, int32_t(kDevice), 1);
    ASSERT_TRUE(WaitFor([&] { return page.ResultOf(second, &result); }));
    VG_Record_Result_Info stored{};
    ASSERT_EQ(store.GetRecordResult(5, &stored), 0);
    // Both answers are kept under query 5, so count is 2 + 3 = 5, while pageCount is the size of
    // the latest answer alone.
    ASSERT_EQ(stored.count, 5);
    EXPECT_EQ(stored.pageCount, 3);
    const uint32_t starts[5] = {1000, 1600, 5000, 5600, 6200};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stored.records[i].startTime, starts[i]) << i;

    const uint32_t failed = Post(MSG_SEARCH_RECORDS, 5, 0);
    ASSERT_TRUE(WaitFor([&] { return Calls().size() == 4; }));
    answer(-1, 0, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return page.ResultOf(failed, &result); }));
    EXPECT_EQ(result, -1);
    VG_Record_Result_Info unchanged{};
    store.GetRecordResult(5, &unchanged);
    EXPECT_EQ(unchanged.count, 5);
    // Compares the pointers, not the contents: a failed search must leave the stored array itself
    // in place.
    EXPECT_EQ(unchanged.records, stored.records);
}

TEST_F(PlaybackModuleTest, OpenRefusalsAndTheOneSessionOfAChannel)
{
    // Plays 30 and 31 share channel 1 and so compete for one session; 32 is on channel 2.
    StoreFilePlay(30);
    StoreFilePlay(31);
    StoreFilePlay(32, 2);
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 29, 0), -1) << "nothing to open is a failure";
    // param2 selects the kind of opening: 0 plays files, 1 plays a time span, 2 downloads files
    // and 3 downloads a time span. The download kinds also need the target path in text1.
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 30, 2), -9) << "a download without a path";
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 30, 0), 0);
    // Taken just before the refused request, so an equal count afterwards means that nothing
    // reached the network library.
    const size_t calls = Calls().size();
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 31, 0), -10) << "the channel plays already";
    EXPECT_EQ(Calls().size(), calls) << "the running session is left alone";
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 32, 2, 0, "/tmp/ch2.h264"), 0) << "another channel";
    EXPECT_EQ(module.SessionCount(), 2);

    EXPECT_EQ(Ask(MSG_PAUSE_PLAYBACK, 30, 0), 0);
    EXPECT_EQ(LastCall(), "Pause 100 1");
    EXPECT_EQ(Ask(MSG_STOP_PLAYBACK, 30, 0), 0);
    EXPECT_EQ(module.SessionCount(), 1);
    EXPECT_EQ(Ask(MSG_STOP_PLAYBACK, 30, 0), -1) << "no session any more";
    // This is the play refused with -10 above; stopping 30 has freed the channel.
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 31, 0), 0) << "the channel starts afresh";

    deviceKnown = false;
    // Uses the unoccupied channel 3, so the refusal must come from the failed device lookup and
    // not from a running session.
    StoreFilePlay(33, 3);
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 33, 0), -7);
}

TEST_F(PlaybackModuleTest, SteeringRequestsReachTheSessionOfThePlayback)
{
    Time_Play_Info_t span = TimePlay(40, 1000, 1500, 9000);
    store.SetTimePlayInfo(40, &span);
    // The span is already stored, so -1 here means a missing session and not a missing request.
    EXPECT_EQ(Ask(MSG_PLAYBACK_SPEED, 40, 1), -1) << "no session yet";
    ASSERT_EQ(Ask(MSG_OPEN_PLAYBACK, 40, 1), 0);
    struct Case {
        uint32_t msgId;
        int32_t param3, value1;
        uint32_t devId;
        int32_t result;
        std::string call;
    };
    // The seek goes to the span's begin, 1500, with 4294967295, the largest 32-bit value, as its
    // other argument. The freeze is sent as a device setting under login 7001, not on playback
    // handle 100.
    for (const Case& c : {Case{MSG_PLAYBACK_SPEED, 1, 2, 0, 0, "Control 100 1 2"},
                          Case{MSG_SEEK_PLAYBACK, 0, 0, 0, 0, "Seek 100 1500 4294967295"},
                          Case{MSG_FREEZE_FIRST, 0, 0, 3, 0, "SetConfig 7001 180 1"}}) {
        // Filled by hand because Post has no parameters for param3 and value1.
        Inner_Envelope_t envelope;
        std::memset(&envelope, 0, sizeof envelope);
        envelope.msg.msgId = c.msgId;
        envelope.msg.seq = ++m_seq;
        envelope.msg.param1 = 40;
        envelope.msg.param2 = 1;
        envelope.msg.param3 = c.param3;
        envelope.msg.value1 = c.value1;
        envelope.msg.devId = c.devId;
        module.PostMsg(envelope);
        int32_t result = 99;
        ASSERT_TRUE(WaitFor([&] { return page.ResultOf(envelope.msg.seq, &result); })) << c.msgId;
        EXPECT_EQ(result, c.result) << c.msgId;
        EXPECT_EQ(LastCall(), c.call);
    }
    // For a seek, devId is a flag and not a device: 0 moved within the running stream above, while
    // 1 starts the span again from 1500 to 9000.
    EXPECT_EQ(Ask(MSG_SEEK_PLAYBACK, 40, 1, 1), 0) << "a restart";
    EXPECT_EQ(LastCall(), "PlayTime 7001 1 1500 9000 83886081 stream 0");
}

TEST_F(PlaybackModuleTest, AudioOnAChannelWithoutPlaybackMakesAnEmptySession)
{
    EXPECT_EQ(Ask(MSG_PLAYBACK_AUDIO, 4, 1, kDevice), 0);
    EXPECT_EQ(module.SessionCount(), 1);
    // In this request devId does name the device; 12 + 1 = 13 is unknown to the fixture, hence -7.
    EXPECT_EQ(Ask(MSG_PLAYBACK_AUDIO, 4, 1, kDevice + 1), -7);
    // The empty session plays nothing, so the sweep has no stall to report for it.
    module.SweepSessions();
    EXPECT_EQ(Ask(MSG_PLAYBACK_AUDIO, 4, 1, kDevice), 0);   // a round trip: anything the sweep sent is in
    EXPECT_TRUE(Notifications(NOTIFY_STREAM_NO_DATA).empty());
}

TEST_F(PlaybackModuleTest, ProgressAndStallsBecomeNotifications)
{
    StoreFilePlay(50);
    ASSERT_EQ(Ask(MSG_OPEN_PLAYBACK, 50, 2, 0, "/tmp/fifty.h264"), 0);
    // Total 4000 and done 1000. The event reports progress in thousandths, 1000 * 1000 / 4000 =
    // 250, and passes the total on in value2.
    Control<ProgressFn>("PlaybackDouble_Progress")(4000, 1000);
    ASSERT_TRUE(WaitFor([&] { return Notifications(NOTIFY_PLAYBACK_EVENT).size() == 1; }));
    const Inner_Msg_t event = Notifications(NOTIFY_PLAYBACK_EVENT)[0];
    EXPECT_EQ(event.param1, 3);
    // The kind of opening from the request, a file download; devId holds the play id here.
    EXPECT_EQ(event.param2, 2);
    EXPECT_EQ(event.devId, 50u);
    EXPECT_EQ(event.value1, 250);
    EXPECT_EQ(event.value2, 4000);

    module.SweepSessions();   // data came since the last sweep? none for a download: stalled
    ASSERT_TRUE(WaitFor([&] { return Notifications(NOTIFY_STREAM_NO_DATA).size() == 1; }));
    const Inner_Msg_t stalled = Notifications(NOTIFY_STREAM_NO_DATA)[0];
    // Unlike the progress event, this notification carries the device in devId.
    EXPECT_EQ(stalled.devId, kDevice);
    EXPECT_EQ(stalled.value1, 1);
    EXPECT_EQ(stalled.value2, 1);
}

// A failed file download keeps its session, and with it the "show the picture" flag; a time download on that
// channel must not open its file in the desktop viewer when it stops.
TEST_F(PlaybackModuleTest, ATimeDownloadNeverOpensItsFileInTheViewer)
{
    using FailFn = void (*)(bool, bool);
    Series_Play_Info_t picture = FilePlay(60, {File(100, 200, 1000)});
    picture.openWhenDownloaded = 1;
    store.SetFilePlayInfo(60, &picture);
    // The first flag makes the start of the file download fail.
    Control<FailFn>("PlaybackDouble_FailStarts")(true, false);
    EXPECT_EQ(Ask(MSG_OPEN_PLAYBACK, 60, 2, 0, "/tmp/sixty.jpg"), -1);
    // The rest depends on this: the failed session must still exist with its flag, or the time
    // download would have nothing to inherit.
    ASSERT_EQ(module.SessionCount(), 1);
    Control<FailFn>("PlaybackDouble_FailStarts")(false, false);

    // TimePlay uses channel 1 just as FilePlay does, so this download meets the session left by
    // the failed one.
    const Time_Play_Info_t span = TimePlay(61, 1700000000, 1700000100, 1700000200);
    store.SetTimePlayInfo(61, &span);
    ASSERT_EQ(Ask(MSG_OPEN_PLAYBACK, 61, 3, 0, "/tmp/sixty-one.h264"), 0);
    EXPECT_EQ(Ask(MSG_STOP_PLAYBACK, 61, 3), 0);
    // The module's thread is still running, so the list is read under its lock.
    std::lock_guard<std::mutex> guard(openedLock);
    EXPECT_TRUE(opened.empty());
}
