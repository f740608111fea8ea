#include "GridRun.h"

#include <X11/Xlib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "PlaySdkModule.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PortStats {
    std::mutex mutex;
    std::vector<Clock::time_point> fedAt;  // by frame number
    std::vector<double> latencyMs;
    std::atomic<uint64_t> shown{0};
    uint64_t firstStamp = 0;
    int frameMs = 40;
};

void OnDisplay(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t stamp, int32_t, uint64_t user) {
    const auto now = Clock::now();
    PortStats* stats = reinterpret_cast<PortStats*>(user);
    stats->shown++;
    std::lock_guard<std::mutex> lock(stats->mutex);
    const uint32_t offset = uint32_t(stamp) - uint32_t(stats->firstStamp);
    const size_t frame = offset / uint32_t(stats->frameMs);
    if (frame < stats->fedAt.size())
        stats->latencyMs.push_back(std::chrono::duration<double, std::milli>(now - stats->fedAt[frame]).count());
}

void SetTimestamp(std::vector<uint8_t>* frame, uint64_t ms) {
    for (int i = 0; i < 8; ++i) (*frame)[16 + size_t(i)] = uint8_t(ms >> (8 * i));
}

}  // namespace

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ResidentMb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

namespace {

// One window per stream, tiled over the screen.
std::vector<Window> OpenGridWindows(Display* display, int streams) {
    const int screen = DefaultScreen(display);
    const int cols = int(std::ceil(std::sqrt(double(streams))));
    const int rows = (streams + cols - 1) / cols;
    const int cellW = DisplayWidth(display, screen) / cols, cellH = DisplayHeight(display, screen) / rows;
    std::vector<Window> windows;
    for (int i = 0; i < streams; ++i) {
        Window w = XCreateSimpleWindow(display, RootWindow(display, screen), (i % cols) * cellW, (i / cols) * cellH,
                                       unsigned(cellW), unsigned(cellH), 0, 0, 0);
        XMapWindow(display, w);
        windows.push_back(w);
    }
    XSync(display, False);
    return windows;
}

// Opens a live port per window, each reporting its pictures to its own stats.
std::vector<std::unique_ptr<PortStats>> OpenPorts(const std::vector<Window>& windows, size_t frames, int frameMs,
                                                  uint64_t firstStamp) {
    std::vector<std::unique_ptr<PortStats>> stats;
    for (size_t i = 0; i < windows.size(); ++i) {
        auto s = std::make_unique<PortStats>();
        s->fedAt.resize(frames);
        s->firstStamp = firstStamp;
        s->frameMs = frameMs;
        const uint32_t port = uint32_t(i);
        Ordinal_17(port, nullptr, 0, 7680000);
        Ordinal_33(port, PLAY_STREAM_REALTIME);
        Ordinal_26(port, &OnDisplay, reinterpret_cast<uint64_t>(s.get()));
        Ordinal_3(port, windows[i]);
        stats.push_back(std::move(s));
    }
    return stats;
}

// Feeds `frames` frames of the looping clip to every port in real time; the number fed.
uint64_t FeedInRealTime(const std::vector<std::vector<uint8_t>>& clip, size_t frames, int frameMs,
                        uint64_t firstStamp, std::vector<std::unique_ptr<PortStats>>& stats) {
    uint64_t fed = 0;
    const auto start = Clock::now();
    std::vector<uint8_t> frame;
    for (size_t n = 0; n < frames; ++n) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(int64_t(n) * frameMs));
        for (size_t i = 0; i < stats.size(); ++i) {
            frame = clip[n % clip.size()];
            SetTimestamp(&frame, firstStamp + n * uint64_t(frameMs));
            {
                std::lock_guard<std::mutex> lock(stats[i]->mutex);
                stats[i]->fedAt[n] = Clock::now();
            }
            Ordinal_18(uint32_t(i), frame.data(), uint32_t(frame.size()));
            ++fed;
        }
    }
    return fed;
}

// Closes the ports; the pictures shown and the median latency go into `result`.
void ClosePortsAndCount(std::vector<std::unique_ptr<PortStats>>& stats, GridResult* result) {
    std::vector<double> latencies;
    for (size_t i = 0; i < stats.size(); ++i) {
        Ordinal_4(uint32_t(i));
        Ordinal_19(uint32_t(i));
        result->shown += stats[i]->shown;
        latencies.insert(latencies.end(), stats[i]->latencyMs.begin(), stats[i]->latencyMs.end());
    }
    if (!latencies.empty()) {
        std::nth_element(latencies.begin(), latencies.begin() + long(latencies.size() / 2), latencies.end());
        result->medianLatencyMs = latencies[latencies.size() / 2];
    }
}

}  // namespace

GridResult RunGrid(int streams, const std::vector<std::vector<uint8_t>>& clip, int fps, double seconds) {
    GridResult result;
    result.streams = streams;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return result;
    }
    const std::vector<Window> windows = OpenGridWindows(display, streams);

    malloc_trim(0);
    const double memoryBefore = ResidentMb();
    const int frameMs = 1000 / fps;
    const size_t frames = size_t(seconds * fps);
    const uint64_t firstStamp = 1700000000000ull;
    std::vector<std::unique_ptr<PortStats>> stats = OpenPorts(windows, frames, frameMs, firstStamp);

    const double cpuBefore = ProcessCpuSeconds();
    result.fed = FeedInRealTime(clip, frames, frameMs, firstStamp, stats);
    result.memoryPerStreamMb = (ResidentMb() - memoryBefore) / streams;
    // Let the last pictures through.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    result.cpuSeconds = ProcessCpuSeconds() - cpuBefore;

    ClosePortsAndCount(stats, &result);
    result.cpuPerFrameMs = result.fed ? result.cpuSeconds * 1000.0 / double(result.fed) : 0;
    for (Window w : windows) XDestroyWindow(display, w);
    XCloseDisplay(display);
    return result;
}
