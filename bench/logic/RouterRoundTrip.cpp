// A page request through the router to a worker module and its response back to the page pump:
// the page numbers and saves the request and posts it, the router forwards it, the live module
// answers it (-1, no handler), the router hands the response to the page callback, which drops it
// into the mailbox, and the pump takes it out and matches it to its saved request.
// Prints the median and 99th percentile round trip, with the workers' idle pause as a wait that a
// post ends (ours) and as a plain 10 ms sleep (the reference), and the sustained rate; then the median
// on 2 and on 8 of this process's cores, min / median of repeats beside the target.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "logic/CLogicMdl.h"
#include "logic/CWorkerMdl.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 400;
constexpr unsigned kPumpIdleMs = 10;
constexpr unsigned kIdleWaitMs = 10;   // the reference worker's idle sleep
constexpr int kSustainSeconds = 2;
constexpr int kInFlight = 256;

// A worker whose idle pause is a fixed 10 ms sleep, for the reference run.
class SleepingWorker : public CWorkerMdl {
public:
    using CWorkerMdl::CWorkerMdl;

protected:
    void run() override
    {
        while (!StopRequested())
            if (ProcessMsg() != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMs));
    }
};

CProcessBase* MakeSleepingWorker(ModuleId_type, CProcessBase* owner)
{
    return new SleepingWorker(owner);
}

int PageCallback(Inner_Envelope_t* envelope, void* user)
{
    static_cast<CGlobalContext*>(user)->PostMsg(envelope->msg);
    return 0;
}

// The page side: sends requests and counts the answers its pump matches.
class PageSide {
public:
    PageSide(CGlobalContext& context, CLogicMdl& router) : m_context(context), m_router(router)
    {
        m_pump = std::thread([this] { Pump(); });
    }
    ~PageSide()
    {
        m_stop = true;
        m_pump.join();
    }

    void Send()
    {
        Inner_Msg_t msg{};
        msg.msgId = 152;   // close a window's video: a live-module request
        msg.msgKind = MsgKind_Request;
        m_context.SaveRequest(msg);
        ++m_sent;
        m_router.PostFromUI(msg);
    }

    // Waits until `count` answers in all have been matched.
    void WaitAnswered(uint64_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return m_answered >= count; });
    }

    uint64_t Answered()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_answered;
    }
    uint64_t Sent() const { return m_sent; }

private:
    void Pump()
    {
        while (!m_stop) {
            Inner_Msg_t msg{};
            if (m_context.TakeMsg(msg) != 0) {
                m_context.WaitMsg(kPumpIdleMs);
                continue;
            }
            Inner_Msg_t request{};
            if (msg.msgKind != MsgKind_Response || m_context.TakeRequest(msg.seq, request) != 0)
                continue;
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_answered;
            m_changed.notify_all();
        }
    }

    CGlobalContext& m_context;
    CLogicMdl& m_router;
    std::thread m_pump;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_sent{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint64_t m_answered = 0;
};

struct Figures {
    double medianUs;
    double p99Us;
    double perSecond;
};

Figures Measure(CGlobalContext& context, CLogicMdl::WorkerFactory factory)
{
    CLogicMdl router(factory);
    router.SetCallback(&PageCallback, &context);
    Figures figures{};
    {
        PageSide page(context, router);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pauseUs(0, 3000);   // no lock-step with the idle pauses
        std::vector<double> trips;
        for (int i = 0; i < kRoundTrips; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
            const auto begin = Clock::now();
            page.Send();
            page.WaitAnswered(page.Sent());
            trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        }
        std::sort(trips.begin(), trips.end());
        figures.medianUs = trips[trips.size() / 2];
        figures.p99Us = trips[trips.size() * 99 / 100];

        const uint64_t before = page.Answered();
        const auto begin = Clock::now();
        const auto end = begin + std::chrono::seconds(kSustainSeconds);
        while (Clock::now() < end) {
            if (page.Sent() - page.Answered() < uint64_t(kInFlight))
                page.Send();
            else
                std::this_thread::yield();
        }
        page.WaitAnswered(page.Sent());
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        figures.perSecond = double(page.Answered() - before) / seconds;
    }
    return figures;
}

}  // namespace

// Pins this thread, and so every thread started after it, to the first `count` of the cores the
// process could use at its start.
int PinToCores(int count)
{
    static const cpu_set_t allowed = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    sched_setaffinity(0, sizeof chosen, &chosen);
    return taken;
}

int main()
{
    QTemporaryDir tree;
    QDir(tree.path()).mkpath("bin");
    CCipherKey::Instance().SetKeyFile((tree.path() + "/Cipher.ini").toStdString());
    CGlobalContext context(tree.path() + "/bin");

    const Figures sleeping = Measure(context, &MakeSleepingWorker);
    const Figures waiting = Measure(context, nullptr);
    std::printf("page request -> router -> live module -> router -> mailbox -> pump, %d round trips each\n",
                kRoundTrips);
    std::printf("  workers sleep 10 ms when idle:  median %8.1f us   p99 %8.1f us   sustained %9.0f msg/s\n",
                sleeping.medianUs, sleeping.p99Us, sleeping.perSecond);
    std::printf("  workers wait, woken by a post:  median %8.1f us   p99 %8.1f us   sustained %9.0f msg/s\n",
                waiting.medianUs, waiting.p99Us, waiting.perSecond);
    std::printf("  ratio sleep/wait (median): %.1f\n", sleeping.medianUs / waiting.medianUs);
    std::printf("  median under 1 ms (target): %s\n", waiting.medianUs < 1000.0 ? "yes" : "NO");
    constexpr int kRepeats = 5;
    for (int cores : {2, 8}) {
        const int pinned = PinToCores(cores);
        std::vector<double> medians;
        for (int r = 0; r < kRepeats; ++r)
            medians.push_back(Measure(context, nullptr).medianUs);
        std::sort(medians.begin(), medians.end());
        std::printf("round trip median on %d cores: min / median %7.1f / %7.1f us of %d repeats   target < 200 us   %s\n",
                    pinned, medians.front(), medians[medians.size() / 2], kRepeats,
                    medians[medians.size() / 2] < 200.0 ? "met" : "OVER");
    }
    return 0;
}
