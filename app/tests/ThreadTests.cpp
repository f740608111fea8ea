// The worker thread, built as the device-access library builds it (no Qt, no stop function).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "app/CMyThread.h"

#ifndef CMYTHREAD_WITHOUT_STOP
#error "this test checks the build without the stop function"
#endif

namespace {

// Holds a thread function inside its call until the test opens it. The counter is atomic because
// tests read it while the function is still blocked; seenArg is plain and may be read only after
// wait() has succeeded.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    std::atomic<int> calls{0};
    void* seenArg = nullptr;

    void Open()
    {
        // Setting the flag under the lock keeps a waiter from missing the notification between
        // testing the flag and going to sleep.
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }
};

void* WaitAtGate(void* arg)
{
    auto* gate = static_cast<Gate*>(arg);
    gate->seenArg = arg;
    // Counted before blocking, so a test can tell that the function has been entered while the
    // gate is still shut.
    ++gate->calls;
    std::unique_lock<std::mutex> guard(gate->lock);
    // The predicate covers a gate opened before the wait began, as well as spurious wakeups.
    gate->changed.wait(guard, [gate] { return gate->open; });
    return nullptr;
}

void* CountCall(void* arg)
{
    ++static_cast<Gate*>(arg)->calls;
    return nullptr;
}

}  // namespace

TEST(MyThread, StartWithoutFunctionEndsAtOnce)
{
    CMyThread thread;
    // A thread that was never started does not count as finished; only a completed run does.
    EXPECT_FALSE(thread.isFinished());
    thread.start();
    EXPECT_TRUE(thread.wait(10000));
    EXPECT_TRUE(thread.isFinished());
    EXPECT_FALSE(thread.isRunning());
}

TEST(MyThread, RunsTheFunctionWithItsArgumentUntilItReturns)
{
    Gate gate;
    CMyThread thread(nullptr);
    thread.SetFunc(&WaitAtGate, &gate);
    thread.start();
    EXPECT_FALSE(thread.wait(50));   // still inside the function
    EXPECT_TRUE(thread.isRunning());
    gate.Open();
    EXPECT_TRUE(thread.wait());
    EXPECT_EQ(gate.calls.load(), 1);
    EXPECT_EQ(gate.seenArg, &gate);
}

TEST(MyThread, StartsAgainAfterItEnded)
{
    Gate gate;
    CMyThread thread;
    thread.SetFunc(&CountCall, &gate);
    for (int round = 0; round < 3; ++round) {
        thread.start();
        // Each round must have ended before the same object is started again. The bounded wait
        // turns a hang into a failure.
        ASSERT_TRUE(thread.wait(10000));
    }
    EXPECT_EQ(gate.calls.load(), 3);
}

TEST(MyThread, DestructorWaitsForARunningFunction)
{
    Gate gate;
    std::atomic<bool> destroyed{false};
    {
        auto* thread = new CMyThread;
        thread->SetFunc(&WaitAtGate, &gate);
        thread->start();
        // Without this loop the delete could come before the function was entered and would not
        // test a running one.
        while (gate.calls.load() == 0)
            CMyThread::Sleep(1);
        // The delete below blocks this thread, so another one has to open the gate. It first
        // checks that the destructor has not returned in the meantime.
        std::thread opener([&] {
            CMyThread::Sleep(20);
            EXPECT_FALSE(destroyed.load());
            gate.Open();
        });
        delete thread;
        destroyed = true;
        // The opener uses locals by reference, so it must end before they go out of scope.
        opener.join();
    }
    EXPECT_EQ(gate.calls.load(), 1);
}

TEST(MyThread, SleepWaitsAtLeastTheTimeAsked)
{
    const auto start = std::chrono::steady_clock::now();
    CMyThread::Sleep(15);
    // Only the lower bound is checked, because scheduling may lengthen a sleep.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}
