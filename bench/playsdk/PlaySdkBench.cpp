// Decoding and drawing cost of the play library against bare libavcodec decoding of the same frames.
// Prints, for 1, 4, 16 and 36 streams of 1080p25 H.264: CPU per frame and its ratio to bare decoding,
// dropped frames, memory per stream and the median time from a frame's input to its display.

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "GridRun.h"
#include "TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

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

// Decodes the clip `rounds` times with one decoder thread, nothing drawn; returns the pictures decoded.
int BareDecode(const std::vector<std::vector<uint8_t>>& clip, int rounds) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    decoder->thread_count = 1;
    decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    int frames = 0;
    for (int r = 0; r < rounds; ++r)
        for (const auto& f : clip) {
            av_new_packet(packet, int(f.size() - 32));
            std::copy(f.begin() + 32, f.end(), packet->data);
            avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            while (avcodec_receive_frame(decoder, picture) == 0) {
                ++frames;
                av_frame_unref(picture);
            }
        }
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return frames;
}

// CPU ms per frame of bare decoding with `streams` decoders side by side, as the ports run.
double BareDecodeCpuPerFrameMs(const std::vector<std::vector<uint8_t>>& clip, int streams, int rounds) {
    std::atomic<int> frames{0};
    const double before = ProcessCpuSeconds();
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i) threads.emplace_back([&] { frames += BareDecode(clip, rounds); });
    for (auto& t : threads) t.join();
    const double cpu = ProcessCpuSeconds() - before;
    return frames ? cpu * 1000.0 / frames : 0;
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
