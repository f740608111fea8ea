// The message pump on its own: the router's callback, the order in which the pump hands messages on,
// and its stop; and the exit's stop of local recordings, pass by pass.
#include "MainWindowTree.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "logic/Inner_Envelope_t.h"
#include "mainwindow/CLocalRecordStopper.h"
#include "mainwindow/CLogicMsgPump.h"
#include "testsupport/ThreadWakes.h"

namespace {

Inner_Envelope_t Notification(int32_t order)
{
    Inner_Envelope_t envelope{};
    envelope.msg.msgId = 11;
    envelope.msg.msgKind = MsgKind_Notify;
    envelope.msg.result = order;
    envelope.senderId = ModuleId_Router;
    envelope.receiverId = ModuleId_Page;
    return envelope;
}

void DrainMailbox()
{
    Inner_Msg_t rest{};
    while (MainWindowRuntime::Program().TakeMsg(rest) == 0) {
    }
}

}  // namespace

class MessagePumpTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        DrainMailbox();
    }
    void TearDown() override
    {
        DrainMailbox();
        MainWindowTree::TearDown();
    }
};

TEST_F(MessagePumpTest, CallbacksFromManyThreadsReachTheDispatchOnThePumpThreadInPostingOrder)
{
    std::mutex lock;
    std::vector<int32_t> seen;
    std::set<std::thread::id> threads;
    // Every other message asks for the pump's pause: it still takes the next one afterwards.
    CLogicMsgPump pump([&](const Inner_Msg_t& msg) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(msg.result);
        threads.insert(std::this_thread::get_id());
        return msg.result % 2;
    });
    pump.Start();
    std::mutex postLock;
    int32_t next = 0;
    std::vector<std::thread> routers;
    for (int t = 0; t < 4; ++t)
        routers.emplace_back([&] {
            for (int n = 0; n < 50; ++n) {
                std::lock_guard<std::mutex> guard(postLock);
                Inner_Envelope_t envelope = Notification(next++);
                CLogicMsgPump::Callback(&envelope, &pump);
            }
        });
    for (auto& router : routers)
        router.join();
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return seen.size() == 200;
    }));
    pump.Stop();
    for (int32_t k = 0; k < 200; ++k)
        ASSERT_EQ(seen[k], k);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(MessagePumpTest, AStoppedPumpLeavesTheMailboxAloneAndACallbackWithoutUserPostsNothing)
{
    std::atomic<int> dispatched{0};
    CLogicMsgPump pump([&](const Inner_Msg_t&) {
        ++dispatched;
        return 0;
    });
    pump.Start();
    pump.Stop();
    Inner_Envelope_t envelope = Notification(7);
    EXPECT_EQ(CLogicMsgPump::Callback(&envelope, nullptr), 0);
    Inner_Msg_t taken{};
    EXPECT_NE(Program().TakeMsg(taken), 0) << "no user, no message";
    CLogicMsgPump::Callback(&envelope, &pump);
    ASSERT_EQ(Program().TakeMsg(taken), 0);
    EXPECT_EQ(taken.result, 7);
    EXPECT_EQ(dispatched, 0);
}

// The idle pump sleeps until it is needed (it woke every 10 ms before): half a second idle costs it no
// wake, and a message, its stop and its finish are taken at once, not after its wait's bound (5 s).
TEST_F(MessagePumpTest, AnIdlePumpSleepsUntilAMessageItsStopOrItsFinishWakesIt)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> dispatched{false};
    CLogicMsgPump pump([&](const Inner_Msg_t&) {
        dispatched = true;
        return 0;
    });
    const std::set<pid_t> before = ThreadsOfThisProcess();
    pump.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));   // asleep in its wait
    const pid_t pumpThread = NewThread(before, ThreadsOfThisProcess());
    ASSERT_NE(pumpThread, 0);
    const uint64_t wakes = ThreadWakes(pumpThread);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(ThreadWakes(pumpThread) - wakes, 3u) << "woke while idle";
    auto begin = Clock::now();
    Inner_Envelope_t envelope = Notification(1);
    CLogicMsgPump::Callback(&envelope, &pump);
    ASSERT_TRUE(WaitFor([&] { return dispatched.load(); }));
    EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(2500)) << "woken by the message";
    for (const bool finish : {false, true}) {
        if (finish)
            pump.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        begin = Clock::now();
        if (finish)
            pump.FinishAndStop(60000);
        else
            pump.Stop();
        EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(2500)) << (finish ? "finish" : "stop");
    }
}

TEST_F(MessagePumpTest, AFinishingPumpHandsOnWhatWasPostedAndEndsAtItsBoundWhenNotesKeepComing)
{
    // Slow dispatches, as a note that indexes a file on a busy disk: the mailbox still holds most of
    // them when the finish is asked for.
    std::atomic<int> dispatched{0};
    CLogicMsgPump slow([&](const Inner_Msg_t&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++dispatched;
        return 0;
    });
    slow.Start();
    for (int32_t n = 0; n < 30; ++n) {
        Inner_Envelope_t envelope = Notification(n);
        CLogicMsgPump::Callback(&envelope, &slow);
    }
    slow.FinishAndStop(60000);
    EXPECT_EQ(dispatched, 30);
    Inner_Msg_t left{};
    EXPECT_NE(Program().TakeMsg(left), 0) << "nothing left in the mailbox";

    // Every dispatch posts the next note: the mailbox never empties, the bound ends the pump.
    CLogicMsgPump endless([&](const Inner_Msg_t& msg) {
        Inner_Envelope_t envelope = Notification(msg.result + 1);
        CLogicMsgPump::Callback(&envelope, &endless);
        return 0;
    });
    Inner_Envelope_t first = Notification(0);
    CLogicMsgPump::Callback(&first, &endless);
    endless.Start();
    const auto begin = std::chrono::steady_clock::now();
    endless.FinishAndStop(300);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
    EXPECT_EQ(Program().TakeMsg(left), 0) << "the note posted last is still there";
}

class LocalRecordStopperTest : public MainWindowTree {
protected:
    static COrgDataStore& Store() { return *COrgDataStore::GetInstance(); }
};

TEST_F(LocalRecordStopperTest, APassAsksEveryRecordingChannelToStopByDeviceAndChannel)
{
    Store().SetLocalRecordState("5:1", true);
    Store().SetLocalRecordState("6:0", false);
    Store().SetLocalRecordState("4000000000:12", true);
    std::set<std::tuple<uint32_t, uint32_t, uint32_t, int32_t>> sent;
    CLocalRecordStopper stopper([&](Inner_Msg_t& msg) {
        sent.insert({msg.msgId, msg.msgKind, msg.devId, msg.param1});
        return 0;
    });
    EXPECT_EQ(stopper.Pass(), 2);
    const std::set<std::tuple<uint32_t, uint32_t, uint32_t, int32_t>> expected = {
        {158u, uint32_t(MsgKind_Request), 5u, 1}, {158u, uint32_t(MsgKind_Request), 4000000000u, 12}};
    EXPECT_EQ(sent, expected);
}

TEST_F(LocalRecordStopperTest, TheStopEndsAPassAfterTheLastChannelStoppedAndGivesUpOnOneThatNeverDoes)
{
    const struct {
        const char* what;
        int stopsAfterRequests;   // 0: never
        int expectedRequests;
    } cases[] = {{"stops after the third request", 3, 3},
                 {"never stops", 0, CLocalRecordStopper::kMaxPasses}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store().SetLocalRecordState("7:2", true);
        std::atomic<int> requests{0};
        // As the live module's recording notification does, from the stop thread's side.
        CLocalRecordStopper stopper(
            [&](Inner_Msg_t&) {
                if (++requests == c.stopsAfterRequests)
                    Store().SetLocalRecordState("7:2", false);
                return 0;
            },
            0);
        stopper.StopAll();
        EXPECT_EQ(requests, c.expectedRequests);
        Store().SetLocalRecordState("7:2", false);
    }
}
