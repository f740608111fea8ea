// The worker thread as the program builds it: Stop() does not end a running function.
#include <atomic>

#include <gtest/gtest.h>

#include "app/CMyThread.h"

namespace {

struct Loop {
    std::atomic<bool> run{true};
    std::atomic<int> turns{0};
};

void* RunWhileFlagged(void* arg)
{
    auto* loop = static_cast<Loop*>(arg);
    while (loop->run.load()) {
        ++loop->turns;
        CMyThread::Sleep(1);
    }
    return nullptr;
}

}  // namespace

TEST(MyThreadStop, OwnerStopsTheFunctionThroughItsOwnFlag)
{
    Loop loop;
    CMyThread thread;
    thread.SetFunc(&RunWhileFlagged, &loop);
    thread.start();
    thread.Stop();
    EXPECT_TRUE(thread.StopRequested());
    EXPECT_FALSE(thread.wait(30));   // the function goes on
    EXPECT_TRUE(thread.isRunning());
    loop.run = false;
    EXPECT_TRUE(thread.wait());
    EXPECT_GT(loop.turns.load(), 0);
}
