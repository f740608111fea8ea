/*
 * Feeds a looping clip to a grid of ports in real time, with paced bare decoders running beside
 * them, and reports pictures, losses, latency, memory and CPU time. Each fed frame carries a time
 * stamp from which the shown callback works out the frame number and looks up when it was fed. The
 * feeding loop and the callbacks share one record per port, guarded by its mutex. CPU figures are
 * taken after the decoders have joined and the last pictures had time to appear; the ports are
 * closed after that, and only then are their records added up.
 */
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
#include "bench/Percentile.h"
#include "CpuMeter.h"
#include "PlaySdkModule.h"
#include "StreamPhase.h"

namespace {

using Clock = std::chrono::steady_clock;

// OnShown gets only the low 32 bits of a stamp back and subtracts the same bits of this value.
constexpr uint64_t kFirstStamp = 1700000000000ull;

// One port's record. The callbacks get its raw address, so it must stay in place until the port is
// closed.
struct PortStats {
    std::mutex mutex;
    std::vector<Clock::time_point> fedAt;  // by frame number
    std::vector<double> latencyMs;         // of each picture drawn, fed to drawn
    uint64_t drawn = 0;
    uint64_t fed = 0;
    int frameMs = 40;
};

void OnDraw(int32_t, uint64_t, uint64_t user) {
    PortStats* stats = reinterpret_cast<PortStats*>(user);
    std::lock_guard<std::mutex> lock(stats->mutex);
    ++stats->drawn;
}

// Called just before the draw callback with the picture's time stamp (its low 32 bits), which tells
// which frame it was: the latency is that frame's own, whatever was left out before it.
void OnShown(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t stamp, int32_t, uint64_t user) {
    // Taken before the lock, so that waiting for the mutex does not count as latency.
    const auto now = Clock::now();
    PortStats* stats = reinterpret_cast<PortStats*>(user);
    // Unsigned 32-bit subtraction gives the right distance even when the low half of the stamp has
    // wrapped. At 40 ms per frame, a stamp 200 past the first gives 200 / 40 = frame 5.
    const uint32_t sinceFirst = uint32_t(stamp) - uint32_t(kFirstStamp);
    const size_t n = sinceFirst / uint32_t(stats->frameMs);
    std::lock_guard<std::mutex> lock(stats->mutex);
    // Beyond this count fedAt holds no feed time yet.
    if (n < stats->fed) stats->latencyMs.push_back(std::chrono::duration<double, std::milli>(now - stats->fedAt[n]).count());
}

// Writes the stamp little-endian into bytes 16 to 23, inside the 32-byte header, so the payload
// stays untouched.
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
    // Waits until the server has handled the requests, so the windows exist before their ids go to
    // the ports.
    XSync(display, False);
    return windows;
}

std::vector<std::unique_ptr<PortStats>> OpenPorts(const std::vector<Window>& windows, size_t frames, int frameMs) {
    std::vector<std::unique_ptr<PortStats>> stats;
    for (size_t i = 0; i < windows.size(); ++i) {
        // Allocated one by one, so the address given to the callbacks stays valid while the vector
        // grows.
        auto s = std::make_unique<PortStats>();
        s->fedAt.resize(frames);
        s->latencyMs.reserve(frames);
        s->frameMs = frameMs;
        const uint32_t port = uint32_t(i);
        Ordinal_17(port, nullptr, 0, 7680000);
        Ordinal_33(port, PLAY_STREAM_REALTIME);
        Ordinal_67(port, &OnDraw, reinterpret_cast<uint64_t>(s.get()));
        Ordinal_26(port, &OnShown, reinterpret_cast<uint64_t>(s.get()));
        Ordinal_3(port, windows[i]);
        stats.push_back(std::move(s));
    }
    return stats;
}

// Feeds `frames` frames of the looping clip to every port in real time, each port from its own start.
uint64_t FeedInRealTime(const std::vector<std::vector<uint8_t>>& clip, size_t frames, int frameMs,
                        std::vector<std::unique_ptr<PortStats>>& stats) {
    const int streams = int(stats.size());
    uint64_t fed = 0;
    const auto start = Clock::now();
    std::vector<uint8_t> frame;
    // The extra ticks let the last stream, which starts late, still get its full number of frames.
    // With a delay of 10 and 200 frames, a stream is fed on ticks 10 to 209 as frames 0 to 199.
    const size_t ticks = frames + StartDelayFrames(streams - 1, streams);
    for (size_t tick = 0; tick < ticks; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(int64_t(tick) * frameMs));
        for (int i = 0; i < streams; ++i) {
            const size_t delay = StartDelayFrames(i, streams);
            if (tick < delay || tick - delay >= frames) continue;
            const size_t n = tick - delay;
            // Copied because the clip is shared with the bare decoders, while each pass needs new
            // stamps.
            frame = clip[n % clip.size()];
            SetTimestamp(&frame, kFirstStamp + n * uint64_t(frameMs));
            {
                // The feed time must be recorded before the frame is handed over, or its callback
                // could look it up too early. The lock ends before the call, so a callback needing
                // it is not held up.
                std::lock_guard<std::mutex> lock(stats[size_t(i)]->mutex);
                stats[size_t(i)]->fedAt[n] = Clock::now();
                stats[size_t(i)]->fed = n + 1;
            }
            // The result is not looked at: a frame that is refused still counts as fed, and so as
            // dropped.
            Ordinal_18(uint32_t(i), frame.data(), uint32_t(frame.size()));
            ++fed;
        }
    }
    return fed;
}

// Closes the ports; pictures shown, dropped and the latencies go into `result`.
void ClosePortsAndCount(std::vector<std::unique_ptr<PortStats>>& stats, GridResult* result) {
    std::vector<double> latencies;
    for (size_t i = 0; i < stats.size(); ++i) {
        // The record is read below without its lock, which relies on no callback running once
        // these two calls return.
        Ordinal_4(uint32_t(i));
        Ordinal_19(uint32_t(i));
        PortStats& s = *stats[i];
        result->shown += s.drawn;
        // Both counts are unsigned, so the comparison keeps the difference from wrapping.
        result->dropped += s.fed > s.drawn ? s.fed - s.drawn : 0;
        latencies.insert(latencies.end(), s.latencyMs.begin(), s.latencyMs.end());
    }
    result->medianLatencyMs = Percentile(latencies, 0.5);
    result->p90LatencyMs = Percentile(latencies, 0.9);
    result->maxLatencyMs = Percentile(latencies, 1.0);
}

}  // namespace

GridCells CellsOf(Display* display, int streams) {
    const int screen = DefaultScreen(display);
    GridCells cells;
    // The smallest square-like grid that holds the streams: 5 streams give 3 columns and (5 + 2) /
    // 3 = 2 rows, so 640x540 cells on a 1920x1080 screen. Taking at least 1 avoids dividing by
    // zero.
    cells.columns = int(std::ceil(std::sqrt(double(std::max(1, streams)))));
    const int rows = (std::max(1, streams) + cells.columns - 1) / cells.columns;
    cells.width = DisplayWidth(display, screen) / cells.columns;
    cells.height = DisplayHeight(display, screen) / rows;
    return cells;
}

Display* BenchDisplay() {
    // Opened on the first call only; a failed attempt is remembered as null as well.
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

    // Gives free heap memory back first, so that leftovers of an earlier run do not hide what the
    // ports take.
    malloc_trim(0);
    const double memoryBefore = ResidentMb();
    const int frameMs = 1000 / fps;
    const size_t frames = size_t(seconds * fps);
    std::vector<std::unique_ptr<PortStats>> stats = OpenPorts(windows, frames, frameMs);
    BareDecoders reference(bare, clip, fps);

    const double cpuBefore = ProcessCpuSeconds(), xBefore = ProcessCpuSecondsOf(xServer);
    reference.start(frames);
    result.fed = FeedInRealTime(clip, frames, frameMs, stats);
    // Measured while the ports are still open and hold their memory.
    result.memoryPerStreamMb = streams ? (ResidentMb() - memoryBefore) / streams : 0;
    reference.join();
    // Let the last pictures through.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    result.xServerCpuSeconds = ProcessCpuSecondsOf(xServer) - xBefore;
    result.bareDecoded = reference.decoded();
    result.bareLate = reference.late();
    result.bareCpuSeconds = reference.cpuSeconds();
    // What remains after the bare decoders includes this thread's own work of copying and stamping
    // frames.
    result.libraryCpuSeconds = cpu - result.bareCpuSeconds;

    ClosePortsAndCount(stats, &result);
    // The ports are closed by now, so none is left attached to a window that goes away.
    for (Window w : windows) XDestroyWindow(display, w);
    XSync(display, False);
    return result;
}
