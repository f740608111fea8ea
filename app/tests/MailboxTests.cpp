// The mailbox, the saved requests and the alarm contexts of the global context.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "TempTree.h"

namespace {

// Each test builds a CGlobalContext on a temporary tree and drives one of its three stores: the
// message queue, the saved requests or the alarm contexts. Messages come out in posting order,
// while requests and alarm contexts are fetched by the number given when they were saved. In all
// three, a successful take returns 0 and removes the item, and a take that finds nothing returns
// -1. The later tests repeat this with several threads to check order, completeness and distinct
// numbers.
Inner_Msg_t Message(uint32_t id, int32_t param1 = 0)
{
    Inner_Msg_t msg{};
    msg.msgId = id;
    msg.param1 = param1;
    return msg;
}

class MailboxTest : public ::testing::Test {
protected:
    // Runs before each test body, so the key file is in place before the test constructs its
    // context. The context is a local of the body and is gone before m_tree is.
    void SetUp() override { CCipherKey::Instance().SetKeyFile(m_tree.Path("Cipher.ini").toStdString()); }
    TempTree m_tree;
};

}  // namespace

TEST_F(MailboxTest, TakesOldestFirstThenReportsEmpty)
{
    CGlobalContext c(m_tree.AppDir());
    // The return value is the running key of the message, starting at 1, and has nothing to do
    // with its msgId.
    EXPECT_EQ(c.PostMsg(Message(3)), 1u);
    EXPECT_EQ(c.PostMsg(Message(6)), 2u);
    Inner_Msg_t big = Message(9);
    // The array is filled to its last element, with no terminator, so a copy that stops early or
    // treats it as a string would fail the comparison below.
    std::fill(std::begin(big.text3), std::end(big.text3), 'z');
    big.contextId = 0xABCDEF;
    EXPECT_EQ(c.PostMsg(big), 3u);

    Inner_Msg_t out{};
    ASSERT_EQ(c.TakeMsg(out), 0);
    EXPECT_EQ(out.msgId, 3u);
    ASSERT_EQ(c.TakeMsg(out), 0);
    EXPECT_EQ(out.msgId, 6u);
    ASSERT_EQ(c.TakeMsg(out), 0);
    EXPECT_EQ(std::memcmp(&out, &big, sizeof(out)), 0);   // copied whole
    out.msgId = 77;
    EXPECT_EQ(c.TakeMsg(out), -1);
    EXPECT_EQ(out.msgId, 77u);   // untouched
}

TEST_F(MailboxTest, SavedRequestsCarryTheirSequenceNumber)
{
    CGlobalContext c(m_tree.AppDir());
    Inner_Msg_t first = Message(202);
    // The request is passed by reference, and its number is written into the caller's own copy as
    // well as the stored one.
    c.SaveRequest(first);
    EXPECT_EQ(first.seq, 1u);
    // Requests and play ids draw on one counter, which is why the second request gets 3 and not 2.
    EXPECT_EQ(c.NextSequence(), 2);   // a play id drawn in between
    Inner_Msg_t second = Message(403);
    c.SaveRequest(second);
    EXPECT_EQ(second.seq, 3u);

    Inner_Msg_t out{};
    ASSERT_EQ(c.TakeRequest(3, out), 0);
    EXPECT_EQ(out.msgId, 403u);
    EXPECT_EQ(out.seq, 3u);
    EXPECT_EQ(c.TakeRequest(3, out), -1);
    // Number 2 was drawn without saving a request, so there is nothing to take under it.
    EXPECT_EQ(c.TakeRequest(2, out), -1);
    ASSERT_EQ(c.TakeRequest(1, out), 0);
    EXPECT_EQ(out.msgId, 202u);
}

TEST_F(MailboxTest, AlarmContextsByIdAndHandedOverOnce)
{
    CGlobalContext c(m_tree.AppDir());
    ALARM_CONTEXT a{0, 5, 1, 3, nullptr}, b{0, 6, 2, 1, nullptr};
    EXPECT_EQ(c.SaveAlarmContext(a), 1u);
    EXPECT_EQ(c.SaveAlarmContext(b), 2u);
    EXPECT_EQ(a.ID, 1u);
    EXPECT_EQ(b.ID, 2u);
    ALARM_CONTEXT out{};
    // Taken by id, so the second context can leave before the first; the next call shows that it
    // is handed over once only.
    ASSERT_EQ(c.TakeAlarmContext(2, out), 0);
    EXPECT_EQ(out.DevID, 6u);
    EXPECT_EQ(out.ID, 2u);
    EXPECT_EQ(c.TakeAlarmContext(2, out), -1);
    EXPECT_EQ(c.TakeAlarmContext(9, out), -1);
}

TEST_F(MailboxTest, WaitReturnsAsSoonAsAMessageArrives)
{
    CGlobalContext c(m_tree.AppDir());
    EXPECT_FALSE(c.WaitMsg(1));
    std::thread poster([&] { c.PostMsg(Message(1)); });
    // The post may come before or after the wait begins, and both orders must return true.
    EXPECT_TRUE(c.WaitMsg(60000));   // bounded only to stop a broken build from hanging
    poster.join();
    // Waiting does not remove the message, so it is still reported here, even with no time to
    // wait.
    EXPECT_TRUE(c.WaitMsg(0));
}

// Eight producers post while one consumer takes: every message arrives exactly once, each
// producer's messages in the order it posted them, and the keys follow the order of taking.
TEST_F(MailboxTest, EightProducersOneConsumer)
{
    constexpr int kProducers = 8;
    constexpr int kPerProducer = 5000;
    CGlobalContext c(m_tree.AppDir());
    // Holds the producers back until all are created, so that their posts overlap instead of
    // running one thread after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerProducer; ++i)
                c.PostMsg(Message(uint32_t(p), i));
        });
    }

    // The param1 expected next from each producer. Messages of different producers may mix freely,
    // but within one producer the values must run 0, 1, 2 and so on.
    std::vector<int> next(kProducers, 0);
    int taken = 0;
    bool ordered = true;
    go = true;
    while (taken < kProducers * kPerProducer) {
        Inner_Msg_t out{};
        if (c.TakeMsg(out) != 0) {
            ASSERT_TRUE(c.WaitMsg(60000)) << "messages lost after " << taken;
            continue;
        }
        // msgId holds the producer number and is used as an index just below, so its range is
        // checked first.
        ASSERT_LT(out.msgId, uint32_t(kProducers));
        ordered = ordered && out.param1 == next[out.msgId];
        next[out.msgId] = out.param1 + 1;
        ++taken;
    }
    for (std::thread& t : producers)
        t.join();
    EXPECT_TRUE(ordered);
    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(next[p], kPerProducer);
    Inner_Msg_t out{};
    EXPECT_EQ(c.TakeMsg(out), -1);   // nothing duplicated
    // 8 producers times 5000 messages used the keys 1 to 40000, so the next one must be 40001.
    EXPECT_EQ(c.PostMsg(Message(0)), uint32_t(kProducers * kPerProducer + 1));
}

TEST_F(MailboxTest, RequestsSavedFromManyThreadsGetDistinctNumbers)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    CGlobalContext c(m_tree.AppDir());
    std::vector<std::vector<uint32_t>> numbers(kThreads);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // param1 records the saving thread, so the final loop can tell whether a number
                // leads back to that thread's own request.
                Inner_Msg_t msg = Message(202, t);
                c.SaveRequest(msg);
                numbers[t].push_back(msg.seq);
            }
        });
    }
    for (std::thread& t : senders)
        t.join();
    std::vector<uint32_t> all;
    for (auto& list : numbers)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    // After sorting, equal numbers would be neighbours, so finding no equal pair means all 4000
    // are distinct.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (int t = 0; t < kThreads; ++t) {
        for (uint32_t seq : numbers[t]) {
            Inner_Msg_t out{};
            ASSERT_EQ(c.TakeRequest(seq, out), 0);
            EXPECT_EQ(out.seq, seq);
            EXPECT_EQ(out.param1, t);
        }
    }
}
