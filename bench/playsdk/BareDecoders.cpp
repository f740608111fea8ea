/*
 * Runs several decoders side by side, each on its own thread and fed at the given frame rate, and
 * gathers pictures, late pictures and CPU time in shared atomics. Starting launches the threads,
 * each stream shifted by its own delay, and joining waits for them. A thread adds its CPU time
 * only as it ends, so that total is complete after the join. The clip is held by reference and
 * must outlive the object.
 */
#include "BareDecoders.h"

#include <chrono>

#include "BareDecode.h"
#include "CpuMeter.h"
#include "StreamPhase.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
// As far behind as a live port lets pictures fall before it stops showing them.
constexpr auto kLateAfter = std::chrono::milliseconds(240);
}  // namespace

BareDecoders::BareDecoders(int decoders, const std::vector<std::vector<uint8_t>>& clip, int fps)
    : decoders_(decoders), clip_(clip), fps_(fps) {}

BareDecoders::~BareDecoders() { join(); }

double BareDecoders::PacedCpuPerPictureMs(const std::vector<std::vector<uint8_t>>& clip, int decoders, int fps,
                                          double seconds) {
    BareDecoders bare(decoders, clip, fps);
    bare.start(size_t(seconds * fps));
    bare.join();
    return bare.decoded() ? bare.cpuSeconds() * 1000.0 / double(bare.decoded()) : 0;
}

void BareDecoders::start(size_t frames) {
    for (int i = 0; i < decoders_; ++i) threads_.emplace_back([this, frames, i] { run(frames, StartDelayFrames(i, decoders_)); });
}

void BareDecoders::join() {
    // Clearing the list afterwards lets the destructor call this again without joining a thread
    // twice.
    for (auto& t : threads_) t.join();
    threads_.clear();
}

void BareDecoders::run(size_t frames, size_t delayFrames) {
    const double cpuBefore = ThreadCpuSeconds();
    AVCodecContext* decoder = OpenBareDecoder();
    if (!decoder) return;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    const auto start = std::chrono::steady_clock::now();
    const auto interval = std::chrono::microseconds(1000000 / fps_);
    for (size_t n = 0; n < frames; ++n) {
        // Due times count from the start, so one slow decode does not shift the later ones. At 25
        // fps the interval is 40 ms; with a delay of 10, frame 5 is due at 600 ms.
        const auto due = start + interval * int64_t(delayFrames + n);
        std::this_thread::sleep_until(due);
        SendKxfrFrame(decoder, packet, clip_[n % clip_.size()]);
        while (avcodec_receive_frame(decoder, picture) == 0) {
            ++decoded_;
            if (std::chrono::steady_clock::now() - due > kLateAfter) ++late_;
            av_frame_unref(picture);
        }
    }
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    const double used = ThreadCpuSeconds() - cpuBefore;
    double total = cpuSeconds_.load();
    // A failed exchange reloads total, so what another thread added meanwhile is kept.
    while (!cpuSeconds_.compare_exchange_weak(total, total + used)) {
    }
}
