// Soak of the whole client through drops and returns of its recorder: the main window with its live
// view page plays 16 windows of a rurivi-devsim recorder; once a period the recorder goes away, by
// turns removed and added back after a few seconds or with its connections dropped, and every window
// plays again. Prints after each return the client's resident memory (all, and private: without the
// mapped files and the shared pictures of the windows, which come and go with the streams), the heap
// in use, open file descriptors and threads, and at the end what they grew by from the first return.
// An hour of a drop every minute:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/client/bench_client_reconnect_soak 60 60
// Arguments: [cycles] [seconds per cycle] (default 60 and 60).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>

#include "ClientLiveRun.h"
#include "CpuMeter.h"
#include "app/CInitLanguage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindows = 16;
constexpr int kAwayMs = 3000;

struct Sample {
    double rssMb = 0;
    double anonMb = 0;   // resident and private: without the mapped files and the windows' shared images
    double heapMb = 0;   // what the allocator has handed out and not had back
    int fds = 0;
    int threads = 0;
};

int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count - 1;   // the listing's own
}

// A number field of /proc/self/status ("Threads:", "RssAnon:" in kB).
long StatusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    const size_t length = std::strlen(name);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, name) == 0)
            return std::atol(line.c_str() + length);
    return 0;
}

double HeapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

Sample Take()
{
    return Sample{ResidentMb(), double(StatusField("RssAnon:")) / 1024.0, HeapInUseMb(), OpenDescriptors(),
                  int(StatusField("Threads:"))};
}

}   // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60;
    const int periodMs = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 60) * 1000;
    setenv("RURIVI_STAGE", RURIVI_STAGE_DIR, 0);
    // The table alone on standard output: the client's and the decoders' own messages go nowhere.
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
        return 1;
    QApplication app(argc, argv);
    CInitLanguage::GetInstance()->SetRootPath(QString::fromLocal8Bit(RURIVI_STAGE_DIR) + "/bin");
    CInitLanguage::GetInstance()->SetLanguage("en");
    ClientLiveRun run(1);
    const std::string xml = ClientLiveRun::RecorderXml(kWindows, "640x360", "320x180", 25);
    std::string why;
    if (!run.Start(xml, &why) || !run.OpenWindows(kWindows, 30000)) {
        std::fprintf(out, "the client does not play: %s\n", why.c_str());
        return 1;
    }
    CDevSimProcess& devsim = run.Devsim();
    const std::string name = ClientLiveRun::kRecorder;
    const std::string add = run.RecorderAddCommand();
    std::fprintf(out, "%d cycles of %d s, %d windows; a row after each return\n", cycles, periodMs / 1000, kWindows);
    std::fprintf(out, "%5s %-8s %9s %8s %9s %9s %5s %8s\n", "cycle", "how", "back (s)", "RSS MiB", "anon MiB",
                 "heap MiB", "fds", "threads");

    Sample first;
    Sample last;
    const Clock::time_point soakStart = Clock::now();
    Clock::time_point firstAt = soakStart;
    int failed = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const Clock::time_point cycleStart = Clock::now();
        const bool removed = cycle % 2 == 0;
        const int64_t before = run.RecorderLoginHandle();
        if (removed) {
            devsim.Control("remove-device " + name);
            ClientLiveRun::WaitFor([&] { return run.WindowsWaitingForDevice(kWindows) == kWindows; }, 15000);
            ClientLiveRun::WaitFor([] { return false; }, kAwayMs);
            devsim.Control(add);
        } else {
            devsim.Control("fault " + name + " drop");
        }
        const Clock::time_point down = Clock::now();
        const bool back = ClientLiveRun::WaitFor(
            [&] {
                const int64_t now = run.RecorderLoginHandle();
                return now != 0 && now != before && run.WindowsWaitingForDevice(kWindows) == 0 &&
                       run.CellsShowingTheirChannel(kWindows) == kWindows;
            },
            30000);
        failed += back ? 0 : 1;
        const double backSeconds = std::chrono::duration<double>(Clock::now() - down).count();
        last = Take();
        if (cycle == 0) {
            first = last;
            firstAt = Clock::now();
        }
        std::fprintf(out, "%5d %-8s %9.2f %8.1f %9.1f %9.1f %5d %8d%s\n", cycle + 1, removed ? "removed" : "dropped",
                     backSeconds, last.rssMb, last.anonMb, last.heapMb, last.fds, last.threads,
                     back ? "" : "  (not all windows back)");
        std::fflush(out);
        ClientLiveRun::WaitFor([] { return false; },
                               std::max(0, periodMs - int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                             Clock::now() - cycleStart)
                                                             .count())));
    }
    const double hours = std::chrono::duration<double>(Clock::now() - firstAt).count() / 3600.0;
    auto perHour = [&](double from, double to) { return hours > 0 ? (to - from) / hours : 0.0; };
    std::fprintf(out, "\nfrom the first return to the last (%.1f min): RSS %.1f -> %.1f MiB (%+.1f, %+.1f MiB per hour), "
                 "private %.1f -> %.1f MiB (%+.1f), heap in use %.1f -> %.1f MiB (%+.1f, %+.1f MiB per hour), "
                 "fds %d -> %d, threads %d -> %d; %d cycles did not come back\n",
                 hours * 60, first.rssMb, last.rssMb, last.rssMb - first.rssMb, perHour(first.rssMb, last.rssMb),
                 first.anonMb, last.anonMb, last.anonMb - first.anonMb, first.heapMb, last.heapMb, last.heapMb - first.heapMb, perHour(first.heapMb, last.heapMb), first.fds,
                 last.fds, first.threads, last.threads, failed);
    return failed == 0 ? 0 : 1;
}
