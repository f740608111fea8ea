/*
 * Feeds access units to a libavcodec decoder and passes the pictures that come out to a sink.
 * decode() opens the decoder on first use and again when the codec changes; drain() delivers the
 * pictures still inside, whereas flush() discards them.
 */
#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace playsdk {

bool VideoDecoder::open(MediaCodec codec) {
    // Cleared first, so that after a failed open the next decode() tries again instead of taking
    // the codec as ready.
    codec_ = MediaCodec::None;
    const bool opened = decoder_.open(codec == MediaCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264,
                                      [](AVCodecContext* context) {
                                          context->thread_count = 1;
                                          context->thread_type = 0;
                                          context->flags |= AV_CODEC_FLAG_LOW_DELAY;
                                      });
    if (opened) codec_ = codec;
    return opened;
}

void VideoDecoder::flush() {
    if (decoder_.isOpen()) avcodec_flush_buffers(decoder_.context());
}

void VideoDecoder::drain(const PictureSink& sink) {
    if (!decoder_.isOpen()) return;
    if (avcodec_send_packet(decoder_.context(), nullptr) == 0) decoder_.receiveAll(sink);
    // A decoder that was sent the null packet accepts no more input until it is flushed.
    avcodec_flush_buffers(decoder_.context());
}

bool VideoDecoder::decode(const MediaFrame& frame, const PictureSink& sink) {
    if (!frame.isVideo() || frame.payload.empty()) return false;
    if (frame.codec != codec_ && !open(frame.codec)) return false;
    const int sent = decoder_.send(frame.payload, int64_t(frame.timestampMs), frame.key);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    decoder_.receiveAll(sink);
    return true;
}

}  // namespace playsdk
