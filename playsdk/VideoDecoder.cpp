#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace playsdk {

VideoDecoder::~VideoDecoder() { close(); }

void VideoDecoder::close() {
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&picture_);
    codec_ = MediaCodec::None;
}

bool VideoDecoder::open(MediaCodec codec) {
    close();
    const AVCodec* decoder = avcodec_find_decoder(codec == MediaCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!decoder) return false;
    context_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    if (!context_ || !packet_ || !picture_) {
        close();
        return false;
    }
    context_->thread_count = 1;
    context_->thread_type = 0;
    context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(context_, decoder, nullptr) < 0) {
        close();
        return false;
    }
    codec_ = codec;
    return true;
}

void VideoDecoder::flush() {
    if (context_) avcodec_flush_buffers(context_);
}

void VideoDecoder::drain(const PictureSink& sink) {
    if (!context_) return;
    if (avcodec_send_packet(context_, nullptr) == 0) {
        while (avcodec_receive_frame(context_, picture_) == 0) {
            sink(picture_);
            av_frame_unref(picture_);
        }
    }
    avcodec_flush_buffers(context_);
}

bool VideoDecoder::decode(const MediaFrame& frame, const PictureSink& sink) {
    if (!frame.isVideo() || frame.payload.empty()) return false;
    if (frame.codec != codec_ && !open(frame.codec)) return false;
    av_packet_unref(packet_);
    if (av_new_packet(packet_, int(frame.payload.size())) < 0) return false;
    std::copy(frame.payload.begin(), frame.payload.end(), packet_->data);
    packet_->pts = int64_t(frame.timestampMs);
    if (frame.key) packet_->flags |= AV_PKT_FLAG_KEY;
    int sent = avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    while (avcodec_receive_frame(context_, picture_) == 0) {
        sink(picture_);
        av_frame_unref(picture_);
    }
    return true;
}

}  // namespace playsdk
