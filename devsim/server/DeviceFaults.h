#pragma once
// Faults injected into a device through the control socket.

#include <atomic>
#include <cstdint>

struct DeviceFaults {
    std::atomic<int> refuseLoginCode{0};    // non-zero: every login is answered with this code
    std::atomic<bool> silent{false};        // reads requests but answers nothing and sends nothing
    std::atomic<int> delayMs{0};            // every answer waits this long
    std::atomic<int> malformedFrames{0};    // the next N frames (of any stream) go out damaged
    std::atomic<bool> streamsOff{false};    // live streams send nothing; the device answers as ever
    std::atomic<bool> holdStreams{false};   // live streams keep their frames, then send them all at once
    // > 1: live-stream opens of a connection are answered together once this many wait, or when the
    // oldest has waited kOpenGateMs.
    std::atomic<int> openGate{0};
    static constexpr int kOpenGateMs = 2000;
    std::atomic<int> configAnswerBytes{0};  // > 0: configuration reads answer this many bytes
    // >= 0: a download that starts sends this many bytes of its data, then its end message (before the
    // total it announced) or, holding, nothing more until it is closed.
    std::atomic<int64_t> downloadCutBytes{-1};
    std::atomic<bool> downloadCutHolds{false};
};
