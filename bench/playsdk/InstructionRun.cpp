/*
 * Shows a clip once through a single port and counts the pictures drawn, for runs where
 * instructions are measured instead of time. The port gets a window the size of one grid cell, the
 * clip is fed with retries, and the code then waits until the draw callback has counted every
 * picture or a time limit passes.
 */
#include "InstructionRun.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "GridRun.h"
#include "PlaySdkModule.h"

namespace {

constexpr uint32_t kPort = 0;

// The user value is the address of the atomic counter local to ShowClipInCell.
void CountDrawn(int32_t, uint64_t, uint64_t user) { ++*reinterpret_cast<std::atomic<int>*>(user); }

}  // namespace

// Not inlined: callgrind counts from here.
__attribute__((noinline)) void FeedClip(const std::vector<std::vector<uint8_t>>& clip) {
    // A refused frame is offered again until it is taken, so none is skipped.
    for (const auto& frame : clip)
        while (!Ordinal_18(kPort, frame.data(), uint32_t(frame.size())))  // the buffer is full: wait
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

int ShowClipInCell(const std::vector<std::vector<uint8_t>>& clip, int streams) {
    Display* display = BenchDisplay();
    if (!display || streams <= 0) return 0;
    const GridCells cell = CellsOf(display, streams);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, DefaultScreen(display)), 0, 0,
                                              unsigned(cell.width), unsigned(cell.height), 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    std::atomic<int> drawn{0};
    Ordinal_17(kPort, nullptr, 0, 64 * 1024 * 1024);
    Ordinal_33(kPort, PLAY_STREAM_FILE);
    Ordinal_67(kPort, &CountDrawn, reinterpret_cast<uint64_t>(&drawn));
    Ordinal_3(kPort, window);
    FeedClip(clip);
    // Bounded: a run under callgrind is some fifty times slower than real time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    // If the limit passes first, the count returned is below the clip's length.
    while (drawn < int(clip.size()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The port must be closed while its window and the local counter still exist, as the callback
    // writes through a raw pointer.
    Ordinal_4(kPort);
    Ordinal_19(kPort);
    XDestroyWindow(display, window);
    XSync(display, False);
    return drawn;
}
