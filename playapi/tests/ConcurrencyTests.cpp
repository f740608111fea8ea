// Many threads making their first calls at once: the play library is loaded once and every call arrives.
#include "WrapperUnderTest.h"

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

TEST(Concurrency, FirstCallsFromManyThreads)
{
    WrapperUnderTest wrapper(PLAYAPI_THREADS_DIR);   // a copy no other test has called yet
    PlayDouble play(PLAYAPI_THREADS_DIR);
    ASSERT_TRUE(wrapper.Loaded() && play.Loaded());
    play.Reset();
    const auto closeStream = PLAYAPI(wrapper, PlayApi_CloseStream);
    const auto openFile = PLAYAPI(wrapper, PlayApi_OpenFile);
    constexpr int kThreads = 8;
    constexpr int kCalls = 200;
    std::atomic<bool> go{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value; by reference, the threads would read the loop
        // counter while it changes. Everything else is shared.
        threads.emplace_back([&, t] {
            // Threads wait at this gate until all eight exist, so their first calls overlap
            // instead of following the order of creation.
            while (!go.load())
                std::this_thread::yield();
            const std::string path = "/rec/" + std::to_string(t) + ".h264";
            for (int i = 0; i < kCalls; ++i) {
                // Each thread makes 100 opens (even i) and 100 closes (odd i), which mixes two
                // exports in the race.
                const bool ok = (i % 2) ? closeStream(uint32_t(t)) : openFile(uint32_t(t), path.c_str());
                if (!ok)
                    ++failures;
            }
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    // The log is read only after the joins, when no thread can still add to it.
    std::istringstream log(play.TakeLog());
    std::string entry;
    int calls = 0;
    while (log >> entry)
        ++calls;
    // Entries are counted as whitespace-separated words, so each call must log exactly one word
    // without spaces: 8 x 200 = 1,600. A lost call lowers the count.
    EXPECT_EQ(calls, kThreads * kCalls);
}
