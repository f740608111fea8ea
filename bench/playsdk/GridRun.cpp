#include "GridRun.h"

#include <X11/Xlib.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "BareDecoders.h"
#include "CpuMeter.h"
#include "PlaySdkModule.h"
#include "StreamPhase.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PortStats {
    std::mutex mutex;
    std::vector<Clock::time_point> fedAt;  // by frame number
    std::vector<Clock::time_point> drawnAt;
    uint64_t fed = 0;
};

void OnDraw(int32_t, uint64_t, uint64_t user) {
    const auto now = Clock::now();
    PortStats* stats = reinterpret_cast<PortStats*>(user);
    std::lock_guard<std::mutex> lock(stats->mutex);
    stats->drawnAt.push_back(now);
}

void SetTimestamp(std::vector<uint8_t>* frame, uint64_t ms) {
    for (int i = 0; i < 8; ++i) (*frame)[16 + size_t(i)] = uint8_t(ms >> (8 * i));
}

// One window per stream, tiled over the screen.
std::vector<Window> OpenGridWindows(Display* display, int streams) {
    if (streams <= 0) return {};
    const int screen = DefaultScreen(display);
    const GridCells cells = CellsOf(display, streams);
    std::vector<Window> windows;
    for (int i = 0; i < streams; ++i) {
        Window w = XCreateSimpleWindow(display, RootWindow(display, screen), (i % cells.columns) * cells.width,
                                       (i / cells.columns) * cells.height, unsigned(cells.width),
                                       unsigned(cells.height), 0, 0, 0);
        XMapWindow(display, w);
        windows.push_back(w);
    }
    XSync(display, False);
    return windows;
}

std::vector<std::unique_ptr<PortStats>> OpenPorts(const std::vector<Window>& windows, size_t frames) {
    std::vector<std::unique_ptr<PortStats>> stats;
    for (size_t i = 0; i < windows.size(); ++i) {
        auto s = std::make_unique<PortStats>();
        s->fedAt.resize(frames);
        s->drawnAt.reserve(frames);
        const uint32_t port = uint32_t(i);
        Ordinal_17(port, nullptr, 0, 7680000);
        Ordinal_33(port, PLAY_STREAM_REALTIME);
        Ordinal_67(port, &OnDraw, reinterpret_cast<uint64_t>(s.get()));
        Ordinal_3(port, windows[i]);
        stats.push_back(std::move(s));
    }
    return stats;
}

// Feeds `frames` frames of the looping clip to every port in real time, each port from its own start.
uint64_t FeedInRealTime(const std::vector<std::vector<uint8_t>>& clip, size_t frames, int frameMs,
                        std::vector<std::unique_ptr<PortStats>>& stats) {
    const uint64_t firstStamp = 1700000000000ull;
    const int streams = int(stats.size());
    uint64_t fed = 0;
    const auto start = Clock::now();
    std::vector<uint8_t> frame;
    const size_t ticks = frames + StartDelayFrames(streams - 1, streams);
    for (size_t tick = 0; tick < ticks; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(int64_t(tick) * frameMs));
        for (int i = 0; i < streams; ++i) {
            const size_t delay = StartDelayFrames(i, streams);
            if (tick < delay || tick - delay >= frames) continue;
            const size_t n = tick - delay;
            frame = clip[n % clip.size()];
            SetTimestamp(&frame, firstStamp + n * uint64_t(frameMs));
            {
                std::lock_guard<std::mutex> lock(stats[size_t(i)]->mutex);
                stats[size_t(i)]->fedAt[n] = Clock::now();
                stats[size_t(i)]->fed = n + 1;
            }
            Ordinal_18(uint32_t(i), frame.data(), uint32_t(frame.size()));
            ++fed;
        }
    }
    return fed;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Closes the ports; pictures shown, dropped and the median latency go into `result`.
void ClosePortsAndCount(std::vector<std::unique_ptr<PortStats>>& stats, GridResult* result) {
    std::vector<double> latencies;
    for (size_t i = 0; i < stats.size(); ++i) {
        Ordinal_4(uint32_t(i));
        Ordinal_19(uint32_t(i));
        PortStats& s = *stats[i];
        result->shown += s.drawnAt.size();
        result->dropped += s.fed > s.drawnAt.size() ? s.fed - s.drawnAt.size() : 0;
        // Pictures are drawn in order: with none dropped, the k-th drawn is the k-th fed.
        if (s.drawnAt.size() != s.fed) continue;
        for (size_t k = 0; k < s.fed; ++k)
            latencies.push_back(std::chrono::duration<double, std::milli>(s.drawnAt[k] - s.fedAt[k]).count());
    }
    result->medianLatencyMs = Median(latencies);
}

}  // namespace

GridCells CellsOf(Display* display, int streams) {
    const int screen = DefaultScreen(display);
    GridCells cells;
    cells.columns = int(std::ceil(std::sqrt(double(std::max(1, streams)))));
    const int rows = (std::max(1, streams) + cells.columns - 1) / cells.columns;
    cells.width = DisplayWidth(display, screen) / cells.columns;
    cells.height = DisplayHeight(display, screen) / rows;
    return cells;
}

Display* BenchDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

GridResult RunGrid(int streams, int bare, const std::vector<std::vector<uint8_t>>& clip, int fps, double seconds) {
    GridResult result;
    result.streams = streams;
    result.bare = bare;
    Display* display = BenchDisplay();
    if (!display) {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return result;
    }
    const std::vector<Window> windows = OpenGridWindows(display, streams);
    const pid_t xServer = FindXServer();

    malloc_trim(0);
    const double memoryBefore = ResidentMb();
    const int frameMs = 1000 / fps;
    const size_t frames = size_t(seconds * fps);
    std::vector<std::unique_ptr<PortStats>> stats = OpenPorts(windows, frames);
    BareDecoders reference(bare, clip, fps);

    const double cpuBefore = ProcessCpuSeconds(), xBefore = ProcessCpuSecondsOf(xServer);
    reference.start(frames);
    result.fed = FeedInRealTime(clip, frames, frameMs, stats);
    result.memoryPerStreamMb = streams ? (ResidentMb() - memoryBefore) / streams : 0;
    reference.join();
    // Let the last pictures through.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    result.xServerCpuSeconds = ProcessCpuSecondsOf(xServer) - xBefore;
    result.bareDecoded = reference.decoded();
    result.bareLate = reference.late();
    result.bareCpuSeconds = reference.cpuSeconds();
    result.libraryCpuSeconds = cpu - result.bareCpuSeconds;

    ClosePortsAndCount(stats, &result);
    for (Window w : windows) XDestroyWindow(display, w);
    XSync(display, False);
    return result;
}
