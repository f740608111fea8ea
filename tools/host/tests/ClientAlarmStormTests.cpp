// The staged client under a storm of alarms from rurivi-devsim, as its host sees it: a recorder of 16
// alarm inputs switched on and off 1,000 times a second, every alarm logged, the event list shown, a
// heartbeat every 50 ms on the control channel. The client answers every heartbeat well within its own
// silence watchdog, gives back what the storm took, and logs every alarm begun.
#include <algorithm>

#include <gtest/gtest.h>

#include "CAlarmStormRun.h"

namespace {

constexpr int kRate = 1000;
constexpr int kSeconds = 20;
// Far below the 10 s after which the client ends itself, far above what a loaded machine adds.
constexpr double kLatestEchoMs = 3000;
constexpr double kKeptMiB = 20;

TEST(ClientAlarmStorm, TheChannelIsAnsweredMemoryIsGivenBackAndEveryAlarmIsLogged)
{
    CAlarmStormRun run(1);
    const std::string problem = run.Start();
    ASSERT_EQ(problem, "");
    const CAlarmStormRun::Figures f = run.Storm(kRate, kSeconds);
    ASSERT_TRUE(f.running) << "the client ended during the storm" << run.ClientLog();
    ASSERT_GT(f.heartbeats, kSeconds * 10);
    EXPECT_EQ(f.unanswered, 0) << "of " << f.heartbeats << " heartbeats";
    const double latest = f.delaysMs.empty() ? 0 : *std::max_element(f.delaysMs.begin(), f.delaysMs.end());
    EXPECT_LT(latest, kLatestEchoMs) << "the slowest heartbeat echo";
    EXPECT_LT(f.rssAfterMiB - f.rssBeforeMiB, kKeptMiB)
        << "resident memory " << f.rssBeforeMiB << " MiB before the storm, " << f.rssAfterMiB << " MiB after";
    EXPECT_EQ(f.logged, f.begun) << "alarms begun and rows in the alarm log";
}

}  // namespace
