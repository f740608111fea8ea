/*
 * Runs one libavcodec decoder: open() must have succeeded before send() or receiveAll(), and the
 * caller drains with receiveAll() between sends, since a decoder full of unread frames refuses
 * further packets.
 */
#include "DecoderContext.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace playsdk {

void DecoderContext::close() {
    // The free calls also null the pointers, so close() may run twice and isOpen() turns false.
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
}

bool DecoderContext::open(int codecId, const std::function<void(AVCodecContext*)>& configure) {
    close();
    const AVCodec* decoder = avcodec_find_decoder(AVCodecID(codecId));
    if (!decoder) return false;
    context_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!context_ || !packet_ || !frame_) {
        close();
        return false;
    }
    configure(context_);
    if (avcodec_open2(context_, decoder, nullptr) < 0) {
        close();
        return false;
    }
    return true;
}

int DecoderContext::send(const std::vector<uint8_t>& payload, int64_t pts, bool key) {
    av_packet_unref(packet_);
    if (av_new_packet(packet_, int(payload.size())) < 0) return AVERROR(ENOMEM);
    std::copy(payload.begin(), payload.end(), packet_->data);
    // With a negative pts the packet keeps libavcodec's "no time" default.
    if (pts >= 0) packet_->pts = pts;
    if (key) packet_->flags |= AV_PKT_FLAG_KEY;
    const int sent = avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    return sent;
}

void DecoderContext::receiveAll(const FrameSink& sink) {
    while (avcodec_receive_frame(context_, frame_) == 0) {
        sink(frame_);
        // Drops the frame's buffers: a sink that keeps the picture must take its own reference.
        av_frame_unref(frame_);
    }
}

}  // namespace playsdk
