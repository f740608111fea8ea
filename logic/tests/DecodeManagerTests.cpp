// The decode-channel manager: channels by index, play ports, the talk play port, the microphone
// capture and the decode-password notifications.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "PlayTree.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/LogicMsgIds.h"

namespace {

// Checks the decode channel manager against what leaves it: return values, messages in the
// context's mailbox, and the calls that the play library doubles log. Every test starts with 150
// channels and cleared logs, so a log can be compared as a whole. Ports follow two paths:
// GetFreePort with a separate SetPortFree, or TakeFreePort, which looks and marks in one step. The
// manager holds plain pointers to the play tree's SDK object and to the context, so it is declared
// last and destroyed first.
class DecodeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        play.tree.MakeFolder("Organization");
        CCipherKey::Instance().SetKeyFile(play.tree.Path("Organization/Cipher.ini").toStdString());
        context = std::make_unique<CGlobalContext>(play.tree.Path("bin"));
        manager = std::make_unique<CDecodeChannelManager>(play.sdk.get(), context.get());
        ASSERT_TRUE(manager->SetChannelCount(150));
        // Clears what the set-up itself made the doubles log; the tests compare complete call
        // lists.
        play.Reset();
    }

    // Empties the mailbox, as TakeMsg returns 0 for as long as it hands out a message. A second
    // call therefore sees only what was posted since the first, which the muting tests depend on.
    std::vector<Inner_Msg_t> Mailbox()
    {
        std::vector<Inner_Msg_t> messages;
        Inner_Msg_t msg{};
        while (context->TakeMsg(msg) == 0)
            messages.push_back(msg);
        return messages;
    }

    PlayTree play;
    std::unique_ptr<CGlobalContext> context;
    std::unique_ptr<CDecodeChannelManager> manager;
};

}  // namespace

TEST_F(DecodeManagerTest, ChannelsExistForTheIndexesBelowTheCount)
{
    // A count above the limit is refused and the count set earlier stays.
    EXPECT_FALSE(manager->SetChannelCount(151));
    EXPECT_EQ(manager->ChannelCount(), 150);
    // The first request for an index creates the channel; the second one below returns the same
    // pointer, and the log holds a single registration.
    CDecodeChannel* last = manager->GetChannel(149);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ChannelIndex(), 149);
    EXPECT_EQ(manager->GetChannel(149), last);
    EXPECT_EQ(manager->GetChannel(150), nullptr);
    EXPECT_EQ(manager->GetChannel(-1), nullptr);
    // The new channel's play library (play number 0) has the manager's decode-password callback.
    EXPECT_EQ(play.Calls(0), std::vector<std::string>{
                                 "PlayApi_SetNeedDecodePasswordCallbackFun 149 " +
                                 Addr(reinterpret_cast<void*>(&CDecodeChannelManager::NeedDecodePasswordCallback)) +
                                 " " + Addr(manager.get())});
    // Raises the callback as the play library would, with port 149 and value 31. The registered
    // manager pointer leads it to the mailbox, where the port arrives in param1 and the value in
    // devId.
    play.doubles[0]->Function<PlayDoubleRaisePassword>("PlayDouble_RaisePassword")(149, 31);
    const auto posted = Mailbox();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].msgId, uint32_t(NOTIFY_DECODE_PASSWORD));
    EXPECT_EQ(posted[0].msgKind, uint32_t(MsgKind_Notify));
    EXPECT_EQ(posted[0].param1, 149);
    EXPECT_EQ(posted[0].devId, 31u);
}

TEST_F(DecodeManagerTest, FreePortsAreTheLowestUnusedOnes)
{
    manager->SetPortFree(0, false);
    manager->SetPortFree(2, false);
    int slot = -1;
    // With 0 and 2 in use the lowest free port is 1. Once 1 is marked too, the next is 3, and
    // freeing 1 brings 1 back.
    ASSERT_EQ(manager->GetFreePort(&slot), 0);
    EXPECT_EQ(slot, 1);
    manager->SetPortFree(1, false);
    ASSERT_EQ(manager->GetFreePort(&slot), 0);
    EXPECT_EQ(slot, 3);
    // Counts 0, 1 and 2. Port 3 was only looked up, and a lookup reserves nothing.
    EXPECT_EQ(manager->GetUsedPortCount(), 3);
    manager->SetPortFree(1, true);
    ASSERT_EQ(manager->GetFreePort(&slot), 0);
    EXPECT_EQ(slot, 1);
}

// Opens running side by side each take their port at once: two takers never get the same one.
TEST_F(DecodeManagerTest, TakenPortsAreNeverHandedOutTwice)
{
    std::vector<std::thread> takers;
    // Sized before the threads start, so each thread appends to its own vector without a lock and
    // no element moves.
    std::vector<std::vector<int>> taken(4);
    for (auto& mine : taken)
        takers.emplace_back([&] {
            // Each thread takes ports until the manager has none left and returns something other
            // than 0.
            for (int slot = -1; manager->TakeFreePort(&slot) == 0;)
                mine.push_back(slot);
        });
    for (auto& taker : takers)
        taker.join();
    std::set<int> ports;
    size_t count = 0;
    for (const auto& mine : taken)
        for (int port : mine) {
            EXPECT_TRUE(ports.insert(port).second) << "port " << port << " taken twice";
            EXPECT_FALSE(CDecodeChannelManager::IsFixedPort(port)) << port;
            ++count;
        }
    // Of the 128 ports, 11 are fixed: nine for playback windows and two for talk. That leaves 117
    // to hand out.
    EXPECT_EQ(count, size_t(128 - 11));
    EXPECT_EQ(manager->GetUsedPortCount(), int(count));
    // With everything taken, the one port given back is the only one that can come out, and the
    // take after it fails.
    manager->SetPortFree(7, true);
    int slot = -1;
    ASSERT_EQ(manager->TakeFreePort(&slot), 0);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(manager->TakeFreePort(&slot), -1);
}

TEST_F(DecodeManagerTest, WithEveryPortTakenNoTwoStreamsShareOne)
{
    // Live video takes ports until none is left; playback windows and talk take their fixed ports.
    std::vector<int> live;
    // The port must be marked inside the loop: GetFreePort alone would return the same one again
    // and the loop would not end.
    for (int slot = -1; manager->GetFreePort(&slot) == 0;) {
        manager->SetPortFree(slot, false);
        live.push_back(slot);
    }
    std::vector<int> fixed;
    for (int window = 0; window < 9; ++window)
        fixed.push_back(CDecodeChannelManager::kPlaybackPortBase + window);
    fixed.push_back(99);
    fixed.push_back(100);
    std::set<int> ports;
    for (int port : live) {
        EXPECT_TRUE(ports.insert(port).second) << port;
        EXPECT_LT(port, 128);
    }
    // An insert that fails here means that a live stream was given a fixed port.
    for (int port : fixed)
        EXPECT_TRUE(ports.insert(port).second) << "port " << port << " is a live port too";
    EXPECT_EQ(live.size(), size_t(128 - 11));
    EXPECT_EQ(manager->GetUsedPortCount(), int(live.size()));
    // A failed lookup leaves the caller's variable as it was, here 5.
    int slot = 5;
    EXPECT_EQ(manager->GetFreePort(&slot), -1);
    EXPECT_EQ(slot, 5);

    // Every one of them opens its own play port.
    for (int port : ports) {
        // The talk ports are not opened as channels; 99 is opened through OpenTalkPlayPort below.
        if (port == 99 || port == 100)
            continue;
        CDecodeChannel* channel = manager->GetChannel(port);
        ASSERT_NE(channel, nullptr) << port;
        ASSERT_TRUE(channel->OpenStream(0, 0, true)) << port;
    }
    EXPECT_TRUE(manager->OpenTalkPlayPort(99, 0));
    std::set<std::string> opened;
    // Cuts each call after its port, so "PlayApi_OpenStream 99 0 0 1024000" becomes
    // "PlayApi_OpenStream 99". Two opens of one port then collide whatever their other arguments.
    for (const std::string& call : play.Calls(0))
        if (call.rfind("PlayApi_OpenStream", 0) == 0)
            EXPECT_TRUE(opened.insert(call.substr(0, call.find(' ', call.find(' ') + 1))).second) << call;
    // 117 live ports, nine playback windows and one talk port make 127 different opens.
    EXPECT_EQ(opened.size(), live.size() + 9 + 1);
}

TEST_F(DecodeManagerTest, DecodePasswordRepeatsAreMutedForElevenSeconds)
{
    // The rows share the manager's memory, so their order matters. The repeat at 1005 is muted and
    // does not extend the time: 1011 is 11 seconds after the post at 1000 and is posted. A new
    // value or another port is posted at once, and ports outside the channels post nothing.
    const struct {
        int port;
        int value;
        uint32_t at;
        bool posted;
    } events[] = {{7, 5, 1000, true},   {7, 5, 1005, false}, {7, 5, 1011, true}, {7, 6, 1012, true},
                  {8, 6, 1012, true},   {7, 6, 1013, false}, {150, 1, 1000, false}, {-1, 1, 1000, false}};
    for (const auto& event : events) {
        manager->OnNeedDecodePassword(event.port, event.value, event.at);
        EXPECT_EQ(Mailbox().size(), event.posted ? 1u : 0u) << event.port << " " << event.value << " " << event.at;
    }
}

TEST_F(DecodeManagerTest, AnAnswerGoesToThePortsStreamAndItsVerdictIsPostedAtOnce)
{
    // The stream asks, the user answers: the answer reaches the port's play library, and the play
    // library's next word on the port (a wrong password: 2) is posted though it repeats within 11 s.
    manager->OnNeedDecodePassword(7, 2, 1000);
    ASSERT_EQ(Mailbox().size(), 1u);
    manager->OnNeedDecodePassword(7, 2, 1001);
    EXPECT_TRUE(Mailbox().empty()) << "a repeat without an answer stays muted";
    // Creates the channel before the reset, so that its callback registration stays out of the log
    // compared below.
    ASSERT_NE(manager->GetChannel(7), nullptr);
    play.Reset();
    EXPECT_TRUE(manager->SetDecodePassword(7, "s3cret"));
    EXPECT_EQ(play.Calls(0), std::vector<std::string>{"PlayApi_SetDecodeKey 7 s3cret"});
    manager->OnNeedDecodePassword(7, 2, 1002);
    EXPECT_EQ(Mailbox().size(), 1u) << "asked again at once after the answer";
    manager->OnNeedDecodePassword(7, 2, 1003);
    EXPECT_TRUE(Mailbox().empty()) << "and muted again after that";
    // Another port's memory is its own; ports outside the channels take no answer.
    manager->OnNeedDecodePassword(8, 2, 1003);
    EXPECT_EQ(Mailbox().size(), 1u);
    EXPECT_FALSE(manager->SetDecodePassword(150, "x"));
    EXPECT_FALSE(manager->SetDecodePassword(-1, "x"));
}

TEST_F(DecodeManagerTest, TheTalkPlayPortIsOpenedInOrderAndUndoneOnFailure)
{
    const std::string open = "PlayApi_OpenStream 99 0 0 1024000";
    const std::vector<std::string> steps = {open, "PlayApi_SetStreamOpenMode 99 0", "PlayApi_SetDisplayBuf 99 6",
                                            "PlayApi_StartPlay 99 0", "PlayApi_PlaySound 99"};
    EXPECT_TRUE(manager->OpenTalkPlayPort(99, 5));   // vendor 5 decodes with play library 2
    EXPECT_EQ(play.Calls(2), steps);
    // The undo runs backwards from the step that failed: play is stopped only if it had started,
    // and a stream that did not open is not closed.
    const struct {
        const char* failing;
        std::vector<std::string> undo;
    } cases[] = {
        {"PlayApi_OpenStream", {}},
        {"PlayApi_SetDisplayBuf", {"PlayApi_CloseStream 99"}},
        {"PlayApi_StartPlay", {"PlayApi_CloseStream 99"}},
        {"PlayApi_PlaySound", {"PlayApi_StopPlay 99", "PlayApi_CloseStream 99"}},
    };
    for (const auto& c : cases) {
        play.Reset();
        play.SetResult(2, c.failing, 0);
        EXPECT_FALSE(manager->OpenTalkPlayPort(99, 5)) << c.failing;
        const auto calls = play.Calls(2);
        // Keeps the iterator arithmetic below inside the list.
        ASSERT_GE(calls.size(), c.undo.size());
        EXPECT_EQ(std::vector<std::string>(calls.end() - c.undo.size(), calls.end()), c.undo) << c.failing;
    }
    play.Reset();
    // A failing stop does not end the closing: the stream is still closed, and the failure shows
    // only in the result.
    play.SetResult(2, "PlayApi_StopPlay", 0);
    EXPECT_FALSE(manager->CloseTalkPlayPort(100, 5));
    EXPECT_EQ(play.Calls(2),
              (std::vector<std::string>{"PlayApi_StopSound", "PlayApi_StopPlay 100", "PlayApi_CloseStream 100"}));
}

TEST_F(DecodeManagerTest, TalkAudioNeedsTheVendorsDecodeType)
{
    EXPECT_FALSE(manager->OpenTalkPlayPort(99, 9));   // vendor 9 has no decode type: no fall-back to play 9
    EXPECT_FALSE(manager->OpenAudioRecord(nullptr, 16, 8000, 640, 0, 1, 9));
    EXPECT_FALSE(manager->InputTalkData(99, 9, "x", 1, 0));
    for (int library : {0, 2, 4})
        EXPECT_TRUE(play.Calls(library).empty());
    // Vendor 4 picks play library 4 and is not passed on; the null window is logged as 0 and the
    // 77 arrives as the last argument.
    EXPECT_TRUE(manager->OpenAudioRecord(nullptr, 16, 8000, 640, 0, 77, 4));
    EXPECT_TRUE(manager->CloseAudioRecord(4));
    EXPECT_EQ(play.Calls(4), (std::vector<std::string>{"PlayApi_OpenAudioRecord 0 16 8000 640 0 77",
                                                       "PlayApi_CloseAudioRecord"}));
}
