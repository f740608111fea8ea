// The module thread: answers, pending requests, saved contexts, stop.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "RecordingModule.h"
#include "WaitFor.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"

namespace {

// An owner that keeps whatever reaches its inbox; driven by the test thread, never started.
class Sink : public CProcessBase {
public:
    Sink() : CProcessBase(nullptr, true) {}
    // Runs the inbox on the calling thread until ProcessMsg returns nonzero, which it does once
    // nothing is waiting. HandleMsg thus runs on the test thread too, so m_seen needs no lock.
    // Moving m_seen out leaves it empty, so each call returns just the envelopes that arrived
    // since the last one.
    std::vector<Inner_Envelope_t> Drain()
    {
        while (ProcessMsg() == 0) {
        }
        return std::move(m_seen);
    }

protected:
    int HandleMsg(const Inner_Envelope_t& envelope) override
    {
        m_seen.push_back(envelope);
        return 0;
    }

private:
    std::vector<Inner_Envelope_t> m_seen;
};

// Always addressed from the page to the live module, whatever the id, so an answer must come back
// with the two swapped. Fields not set here are zero.
Inner_Envelope_t Envelope(uint32_t id, uint32_t kind, uint32_t seq = 0)
{
    Inner_Envelope_t envelope{};
    envelope.msg.msgId = id;
    envelope.msg.msgKind = kind;
    envelope.msg.seq = seq;
    envelope.senderId = ModuleId_Page;
    envelope.receiverId = ModuleId_RealPlay;
    return envelope;
}

class ModuleThreadTest : public ::testing::Test {
protected:
    void SetUp() override { worker.Start(QThread::InheritPriority); }
    void TearDown() override { worker.Stop(CProcessBase::kWaitForever); }

    // Declared before the worker, so it is destroyed after it: the worker holds a pointer to this
    // owner.
    Sink owner;
    RecordingModule worker{&owner, "worker"};
};

}  // namespace

// OnRequest's return value decides the answer: 0 means none is sent, anything else is sent back as
// the result. Negative codes are passed on unchanged, and an id without a set result gives -1.
TEST_F(ModuleThreadTest, RequestsAreAnsweredOnceByTheHandlersResult)
{
    struct Case {
        uint32_t id;
        bool set;
        int result;
        bool answered;
    };
    const Case cases[] = {
        {155, false, 0, true}, {160, true, 0, false}, {161, true, 7, true}, {162, true, -10009, true}};
    for (const Case& c : cases) {
        if (c.set)
            worker.SetResult(c.id, c.result);
        // The seq differs per case, such as 195 for id 155, so an answer left over from another
        // case would not match.
        Inner_Envelope_t request = Envelope(c.id, MsgKind_Request, 40 + c.id);
        request.msg.contextId = 3;
        request.msg.param1 = 5;
        worker.PostMsg(request);
        // The request is recorded before OnRequest returns, so the answer may not have been posted
        // yet when this wait ends. That is why the answered cases poll the owner below.
        ASSERT_TRUE(WaitFor([&] { return !worker.Requests().empty() && worker.Requests().back().msg.msgId == c.id; }));
        std::vector<Inner_Envelope_t> answers;
        if (c.answered)
            WaitFor([&] {
                // Each Drain empties the inbox, so the results are collected across polls rather
                // than replaced.
                auto more = owner.Drain();
                answers.insert(answers.end(), more.begin(), more.end());
                return !answers.empty();
            }, 2000);
        else
            answers = owner.Drain();
        // Must be an ASSERT: answers[0] is read below.
        ASSERT_EQ(answers.size(), c.answered ? 1u : 0u) << "id " << c.id;
        if (!c.answered)
            continue;
        const Inner_Envelope_t& response = answers[0];
        EXPECT_EQ(response.msg.msgKind, MsgKind_Response);
        EXPECT_EQ(response.msg.result, c.set ? c.result : -1) << "id " << c.id;
        EXPECT_EQ(response.msg.seq, 40 + c.id);
        EXPECT_EQ(response.msg.contextId, 3u);
        EXPECT_EQ(response.msg.param1, 5);
        EXPECT_EQ(response.senderId, uint32_t(ModuleId_RealPlay));
        EXPECT_EQ(response.receiverId, uint32_t(ModuleId_Page));
    }
}

// SendMsg numbers a request, keeps a copy under that number and passes it to the owner when no
// target is given. An incoming response takes the copy out by its seq, so a second response with
// that seq finds nothing and never reaches OnResponse.
TEST_F(ModuleThreadTest, AResponseMeetsItsRequestOnceAndStrayResponsesAreDropped)
{
    Inner_Envelope_t first = Envelope(MSG_LOGIN_DEVICE, MsgKind_Request);
    first.msg.devId = 11;
    ASSERT_EQ(worker.SendMsg(first, nullptr), 0);
    // SendMsg writes the number into the caller's envelope. The response made from `first` below
    // relies on that to carry seq 1.
    EXPECT_EQ(first.msg.seq, 1u);
    Inner_Envelope_t second = Envelope(MSG_LOGIN_DEVICE, MsgKind_Request);
    ASSERT_EQ(worker.SendMsg(second, nullptr), 0);
    EXPECT_EQ(second.msg.seq, 2u);
    Inner_Envelope_t notice = Envelope(MSG_DEVICE_ADDED, MsgKind_Notify, 77);
    worker.SendMsg(notice, nullptr);
    EXPECT_EQ(notice.msg.seq, 77u);   // notifications are not numbered
    // Two requests and the notice: all three went to the owner, as the target was null.
    ASSERT_EQ(owner.Drain().size(), 3u);

    Inner_Envelope_t response{};
    CProcessBase::MakeResponse(first, response, 0);
    worker.PostMsg(response);
    worker.PostMsg(response);   // the same seq again
    Inner_Envelope_t stray = response;
    stray.msg.seq = 99;
    worker.PostMsg(stray);
    // Posted last and handled in order, so once this notification is recorded, the three responses
    // before it have been dealt with and their count is final.
    Inner_Envelope_t marker = Envelope(MSG_DEVICE_ADDED, MsgKind_Notify);
    worker.PostMsg(marker);
    ASSERT_TRUE(WaitFor([&] { return worker.Notifications().size() == 1; }));
    const auto responses = worker.Responses();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].first.msg.seq, 1u);
    // The second of the pair is the request as it was saved when sent, with its device id.
    EXPECT_EQ(responses[0].second.msg.devId, 11u);
    Inner_Envelope_t left{};
    // Request 2 got no response and is still pending, while request 1 was taken by the first
    // response.
    EXPECT_EQ(worker.TakePendingRequest(2, left), 0);
    EXPECT_EQ(worker.TakePendingRequest(1, left), -1);
}

// The module is never started; contexts are saved and taken directly on the test thread. They can
// be taken in any order, here 2 before 1, and each number works once.
TEST(ModuleThread, SavedContextsAreNumberedFromOneAndTakenOnce)
{
    RecordingModule module(nullptr, "alone");
    Inner_Envelope_t envelope = Envelope(MSG_PTZ_OTHER, MsgKind_Request, 5);
    EXPECT_EQ(module.SaveContext(envelope), 1u);
    envelope.msg.param1 = 9;
    EXPECT_EQ(module.SaveContext(envelope), 2u);
    Inner_Envelope_t out{};
    ASSERT_EQ(module.TakeContext(2, out), 0);
    EXPECT_EQ(out.msg.param1, 9);
    // A failed take must leave the output alone, so a recognisable id is put in first and checked
    // afterwards.
    Inner_Envelope_t untouched{};
    untouched.msg.msgId = 1234;
    EXPECT_EQ(module.TakeContext(2, untouched), -1);
    EXPECT_EQ(untouched.msg.msgId, 1234u);
    EXPECT_EQ(module.TakeContext(1, out), 0);
    EXPECT_EQ(module.TakeContext(3, out), -1);
}

// With neither a target nor an owner the send fails with -1, and the request must not stay
// pending, since no response could ever come for it.
TEST(ModuleThread, SendWithoutTargetOrOwnerSendsNothing)
{
    RecordingModule module(nullptr, "alone");
    Inner_Envelope_t request = Envelope(MSG_LOGIN_DEVICE, MsgKind_Request);
    EXPECT_EQ(module.SendMsg(request, nullptr), -1);
    Inner_Envelope_t out{};
    EXPECT_EQ(module.TakePendingRequest(1, out), -1);
    EXPECT_EQ(module.ProcessMsg(), 1);   // nothing was posted to itself either
}

// The handler sleeps 400 ms and about 100 have passed when Stop(20) is called, so that wait runs
// out and returns false. The second Stop waits for the thread to end.
TEST(ModuleThread, StopWaitsForTheRunningHandlerOnlyWhenAskedToWaitLongEnough)
{
    Sink owner;
    RecordingModule module(&owner, "slow");
    module.SetHandlerDelay(400);
    module.Start(QThread::InheritPriority);
    module.PostMsg(Envelope(MSG_DEVICE_ADDED, MsgKind_Notify));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the handler has started
    EXPECT_FALSE(module.Stop(20));
    EXPECT_TRUE(module.Stop(CProcessBase::kWaitForever));
    EXPECT_TRUE(module.isFinished());
    // The delay comes before the recording, so one entry shows that the handler ran to its end and
    // was not cut off.
    EXPECT_EQ(module.Notifications().size(), 1u);
}

// Eight threads post 500 notifications each, with param1 naming the thread and param2 counting its
// posts. Threads may interleave freely, but the posts of one thread must keep their order.
TEST(ModuleThread, PostsFromManyThreadsAreEachHandledOnceInTheirOrder)
{
    Sink owner;
    RecordingModule module(&owner, "busy");
    module.Start(QThread::InheritPriority);
    constexpr int kThreads = 8;
    constexpr int kPosts = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&module, t] {
            for (int n = 0; n < kPosts; ++n) {
                Inner_Envelope_t envelope = Envelope(MSG_DEVICE_ADDED, MsgKind_Notify);
                envelope.msg.param1 = t;
                envelope.msg.param2 = n;
                module.PostMsg(envelope);
            }
        });
    for (auto& poster : posters)
        poster.join();
    ASSERT_TRUE(WaitFor([&] { return module.Notifications().size() == size_t(kThreads * kPosts); }));
    module.Stop(CProcessBase::kWaitForever);
    // The param2 expected next from each thread. A lost, repeated or swapped post breaks the count
    // at once: after 0 and 1 from a thread, only 2 is accepted.
    std::vector<int> next(kThreads, 0);
    for (const Inner_Envelope_t& seen : module.Notifications()) {
        ASSERT_EQ(seen.msg.param2, next[seen.msg.param1]) << "thread " << seen.msg.param1;
        ++next[seen.msg.param1];
    }
}

// At most 255 bytes are stored, and a UTF-8 character that would be cut is left out whole: 254
// bytes plus a two-byte character keep 254, while 253 plus two fill all 255.
TEST(LogicMessageText, TextsFitTheirAreaWithTheTerminatingZero)
{
    Inner_Msg_t msg{};
    const std::pair<QByteArray, QByteArray> cases[] = {
        {QByteArray(255, 'a'), QByteArray(255, 'a')},
        {QByteArray(300, 'b'), QByteArray(255, 'b')},
        {QByteArray(254, 'c') + "\xC3\xA9", QByteArray(254, 'c')},   // "é" would need bytes 254 and 255
        {QByteArray(253, 'd') + "\xC3\xA9", QByteArray(253, 'd') + "\xC3\xA9"},
        {"", ""},
    };
    for (const auto& [text, stored] : cases) {
        // Filled with 'x' so that a missing zero shows. Even the empty text must leave a zero in
        // byte 255, not just at its own end.
        std::memset(msg.text1, 'x', sizeof msg.text1);
        SetMsgText(msg.text1, text);
        EXPECT_EQ(QByteArray(msg.text1), stored) << text.size();
        EXPECT_EQ(msg.text1[255], '\0');
    }
    SetMsgText(msg.text2, QString::fromUtf8("Kamera \xC3\xBC"));
    EXPECT_STREQ(msg.text2, "Kamera \xC3\xBC");
}
