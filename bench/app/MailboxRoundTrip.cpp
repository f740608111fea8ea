// One mailbox round trip: a worker thread posts a message, the pump-like consumer takes it.
// Compares the consumer's idle pause as a wait on the mailbox bounded by 10 ms with a plain
// 10 ms sleep, and prints the median and 90th percentile latency of each and their ratio.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CMyThread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 300;
constexpr unsigned kIdlePauseMs = 10;

uint64_t NowNs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

struct Result {
    double medianUs;
    double p90Us;
};

// `boundedWait`: the consumer waits on the mailbox (wakes at once on a post); otherwise it sleeps.
Result Measure(CGlobalContext& context, bool boundedWait)
{
    std::atomic<int> acknowledged{0};
    std::vector<double> latencies;
    latencies.reserve(kRoundTrips);

    std::thread worker([&] {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> pauseUs(0, 3000);
        for (int i = 0; i < kRoundTrips; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));   // no lock-step with the pump
            Inner_Msg_t msg{};
            msg.msgId = 3;
            msg.msgKind = 2;
            msg.addr1 = NowNs();
            context.PostMsg(msg);
            while (acknowledged.load() <= i)
                std::this_thread::yield();
        }
    });

    while (int(latencies.size()) < kRoundTrips) {
        Inner_Msg_t msg{};
        if (context.TakeMsg(msg) != 0) {
            if (boundedWait)
                context.WaitMsg(kIdlePauseMs);
            else
                CMyThread::Sleep(kIdlePauseMs);
            continue;
        }
        latencies.push_back(double(NowNs() - msg.addr1) / 1000.0);
        acknowledged.fetch_add(1);
    }
    worker.join();

    std::sort(latencies.begin(), latencies.end());
    return {latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10]};
}

}  // namespace

int main()
{
    QTemporaryDir tree;
    QDir(tree.path()).mkpath("bin");
    CCipherKey::Instance().SetKeyFile((tree.path() + "/Cipher.ini").toStdString());
    CGlobalContext context(tree.path() + "/bin");

    const Result sleeping = Measure(context, false);
    const Result waiting = Measure(context, true);
    std::printf("mailbox round trip, %d messages each, idle pause %u ms\n", kRoundTrips, kIdlePauseMs);
    std::printf("  sleep when idle:          median %9.1f us   p90 %9.1f us\n", sleeping.medianUs, sleeping.p90Us);
    std::printf("  bounded wait when idle:   median %9.1f us   p90 %9.1f us\n", waiting.medianUs, waiting.p90Us);
    std::printf("  ratio sleep/wait (median): %.1f\n", sleeping.medianUs / waiting.medianUs);
    std::printf("  bounded wait median under 1 ms: %s\n", waiting.medianUs < 1000.0 ? "yes" : "NO");
    return 0;
}
