// Decoding and drawing cost of the play library against bare libavcodec decoding of the same frames.
// Prints, for 1, 4, 16 and 36 streams of 1080p25 H.264: CPU per frame and its ratio to bare decoding,
// dropped frames, memory per stream and the median time from a frame's input to its display.

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "BareDecode.h"
#include "GridRun.h"
#include "TestMedia.h"


namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFps = 25;

std::vector<std::vector<uint8_t>> MakeClip() {
    playsdk_test::StreamSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.frames = 50;
    spec.fps = kFps;
    spec.gop = 50;
    // A moving bar over a textured background: something for the decoder to do.
    spec.paint = [](int i, int x, int y) {
        const bool bar = ((x + i * 24) % kWidth) < 160;
        if (bar) return playsdk_test::Rgb{240, 240, 240};
        return playsdk_test::Rgb{(x * 3 + y) & 255, (y * 2 + i * 5) & 255, ((x ^ y) + i) & 255};
    };
    return playsdk_test::EncodeStream(spec);
}

}  // namespace

int main(int argc, char** argv) {
    // Fixed mmap threshold: pictures go straight back to the system when freed, so memory per stream
    // measures what the ports hold, not what an earlier run left in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    std::printf("encoding a 1080p25 clip...\n");
    const auto clip = MakeClip();
    std::printf("bare libavcodec decoding, one stream alone: %.2f ms CPU per frame\n\n",
                BareDecodeCpuPerFrameMs(clip, 1, 4));
    std::printf("%8s %10s %10s %10s %12s %8s %9s %14s %16s\n", "streams", "fed", "shown", "bare ms", "cpu/frame ms",
                "ratio", "dropped", "MB per stream", "median in->out ms");
    std::vector<int> counts = {1, 4, 16, 36};
    if (argc > 2) counts = {std::atoi(argv[2])};
    for (int streams : counts) {
        // The reference: the same frames decoded bare by as many decoders side by side, just before.
        const double bare = BareDecodeCpuPerFrameMs(clip, streams, 2);
        const GridResult r = RunGrid(streams, clip, kFps, seconds);
        std::printf("%8d %10llu %10llu %10.2f %12.2f %8.2f %9llu %14.1f %16.1f\n", r.streams,
                    (unsigned long long)r.fed, (unsigned long long)r.shown, bare, r.cpuPerFrameMs,
                    bare > 0 ? r.cpuPerFrameMs / bare : 0.0, (unsigned long long)(r.fed - r.shown),
                    r.memoryPerStreamMb, r.medianLatencyMs);
        std::fflush(stdout);
    }
    std::printf("\ntargets: ratio <= 1.25 and 0 dropped at 16 streams, < 25 MB per stream, median < 40 ms\n");
    return 0;
}
