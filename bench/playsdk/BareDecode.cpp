/*
 * Decodes H.264 clips with plain libavcodec and works out the CPU time spent per picture. A caller
 * opens a decoder, sends it one frame at a time and takes out whatever pictures are ready after
 * each send. The timed variant runs one such loop per thread and divides the CPU time of the whole
 * process by the total picture count.
 */
#include "BareDecode.h"
#include "CpuMeter.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "GridRun.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

AVCodecContext* OpenBareDecoder() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (!decoder) return nullptr;
    decoder->thread_count = 1;
    decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    // avcodec_free_context also nulls the pointer, so a failed open returns null below.
    if (avcodec_open2(decoder, codec, nullptr) < 0) avcodec_free_context(&decoder);
    return decoder;
}

void SendKxfrFrame(AVCodecContext* decoder, AVPacket* packet, const std::vector<uint8_t>& frame) {
    // The frame must hold at least 32 bytes, since this subtraction is unsigned.
    if (av_new_packet(packet, int(frame.size() - 32)) < 0) return;
    std::copy(frame.begin() + 32, frame.end(), packet->data);
    avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
}

int BareDecode(const std::vector<std::vector<uint8_t>>& clip, int rounds) {
    AVCodecContext* decoder = OpenBareDecoder();
    if (!decoder) return 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    int frames = 0;
    for (int r = 0; r < rounds; ++r)
        for (const auto& f : clip) {
            SendKxfrFrame(decoder, packet, f);
            // Emptied after each send, because a decoder whose output is full refuses further
            // packets.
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

double BareDecodeCpuPerFrameMs(const std::vector<std::vector<uint8_t>>& clip, int streams, int rounds) {
    std::atomic<int> frames{0};
    const double before = ProcessCpuSeconds();
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i) threads.emplace_back([&] { frames += BareDecode(clip, rounds); });
    for (auto& t : threads) t.join();
    // Read after the joins, so each decoder's work is in it; 1.2 s over 400 pictures gives 3 ms.
    const double cpu = ProcessCpuSeconds() - before;
    return frames ? cpu * 1000.0 / frames : 0;
}

