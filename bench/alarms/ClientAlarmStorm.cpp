// The staged client under alarm storms from rurivi-devsim, as its host sees it: a 16-channel recorder
// handed over on the control channel, every alarm logged (Alarm/AcceptAll), the event list shown, alarm
// lines at 100, 1,000 and 5,000 a second (half begin, half end). Prints, per rate, the heartbeat's
// delay through the control channel (median, 99th percentile, max, unanswered), the slope of resident
// memory over the storm and what stayed after it, and the alarm-log rows beside the alarms begun;
// min / median of the repeats beside the targets.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/alarms/bench_client_alarm_storm [seconds] [repeats] [rate] [skin 1|2]
//      ... bench_client_alarm_storm --long     (1,000 alarms/s for 10 minutes, once)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CAlarmStormRun.h"
#include "bench/Percentile.h"

namespace {

struct Row {
    std::vector<double> median, p99, max, unanswered, slope, kept, lostRows;
    int stopped = 0;
};

std::string MinMedian(std::vector<double> values, const char* format)
{
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, format, values.front(), values[values.size() / 2]);
    return text;
}

void Print(int rate, const Row& row)
{
    std::printf("%5d alarms/s, %zu runs (min / median):\n", rate, row.median.size());
    std::printf("  heartbeat delay: median %s, p99 %s (target p99 < 50 ms at 1,000/s), max %s (target < 1,000 ms)\n",
                MinMedian(row.median, "%.1f / %.1f ms").c_str(), MinMedian(row.p99, "%.1f / %.1f ms").c_str(),
                MinMedian(row.max, "%.0f / %.0f ms").c_str());
    std::printf("  heartbeats unanswered: %s (target 0); client ended during the run: %d\n",
                MinMedian(row.unanswered, "%.0f / %.0f").c_str(), row.stopped);
    std::printf("  resident memory: slope %s over the storm, after - before %s (target within 20 MiB)\n",
                MinMedian(row.slope, "%.3f / %.3f MiB/s").c_str(), MinMedian(row.kept, "%.1f / %.1f MiB").c_str());
    std::printf("  alarms begun but not in the alarm log: %s (target 0)\n", MinMedian(row.lostRows, "%.0f / %.0f").c_str());
}

int g_skin = 1;

Row Measure(int rate, int seconds, int repeats)
{
    Row row;
    for (int run = 0; run < repeats; ++run) {
        CAlarmStormRun storm(g_skin);
        const std::string problem = storm.Start();
        if (!problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::exit(1);
        }
        const CAlarmStormRun::Figures f = storm.Storm(rate, seconds);
        row.median.push_back(Percentile(f.delaysMs, 0.5));
        row.p99.push_back(Percentile(f.delaysMs, 0.99));
        row.max.push_back(Percentile(f.delaysMs, 1.0));
        row.unanswered.push_back(f.unanswered);
        row.slope.push_back(f.rssSlopeMiBPerS);
        row.kept.push_back(f.rssAfterMiB - f.rssBeforeMiB);
        row.lostRows.push_back(f.begun - f.logged);
        row.stopped += f.running ? 0 : 1;
        std::printf("    run %d at %d/s: %d heartbeats, %d unanswered, p99 %.1f ms, max %.0f ms; rss %.1f -> %.1f MiB; "
                    "%d begun, %d logged, %d told not logged in %d notes%s\n",
                    run + 1, rate, f.heartbeats, f.unanswered, Percentile(f.delaysMs, 0.99), Percentile(f.delaysMs, 1.0),
                    f.rssBeforeMiB, f.rssAfterMiB, f.begun, f.logged, f.toldNotLogged, f.tellings, f.running ? "" : "; the client ended");
        std::fflush(stdout);
    }
    return row;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("RURIVI_STAGE", RURIVI_STAGE_DIR, 0);
    if (argc > 1 && std::strcmp(argv[1], "--long") == 0) {
        std::printf("1,000 alarm lines a second for 10 minutes, event list shown\n");
        Print(1000, Measure(1000, 600, 1));
        return 0;
    }
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("alarm storms of %d s on a 16-channel recorder, event list shown, heartbeat every 50 ms\n", seconds);
    std::vector<int> rates{100, 1000, 5000};
    if (argc > 3)
        rates = {std::max(1, std::atoi(argv[3]))};
    if (argc > 4)
        g_skin = std::atoi(argv[4]) == 2 ? 2 : 1;
    for (int rate : rates)
        Print(rate, Measure(rate, seconds, repeats));
    return 0;
}
