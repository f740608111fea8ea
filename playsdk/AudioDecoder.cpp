#include "AudioDecoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace playsdk {

AudioDecoder::~AudioDecoder() { close(); }

void AudioDecoder::close() {
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&block_);
    codec_ = MediaCodec::None;
}

bool AudioDecoder::open(MediaCodec codec) {
    close();
    const AVCodec* decoder = avcodec_find_decoder(codec == MediaCodec::Alaw ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW);
    if (!decoder) return false;
    context_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    block_ = av_frame_alloc();
    if (!context_ || !packet_ || !block_) {
        close();
        return false;
    }
    context_->sample_rate = kSampleRate;
    av_channel_layout_default(&context_->ch_layout, 1);
    if (avcodec_open2(context_, decoder, nullptr) < 0) {
        close();
        return false;
    }
    codec_ = codec;
    return true;
}

bool AudioDecoder::decodeG711(const MediaFrame& frame, std::vector<int16_t>* samples) {
    if (frame.codec != codec_ && !open(frame.codec)) return false;
    if (av_new_packet(packet_, int(frame.payload.size())) < 0) return false;
    std::copy(frame.payload.begin(), frame.payload.end(), packet_->data);
    const int sent = avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    if (sent < 0) return false;
    while (avcodec_receive_frame(context_, block_) == 0) {
        const int16_t* data = reinterpret_cast<const int16_t*>(block_->data[0]);
        samples->insert(samples->end(), data, data + block_->nb_samples);
        av_frame_unref(block_);
    }
    return true;
}

bool AudioDecoder::decode(const MediaFrame& frame, std::vector<int16_t>* samples) {
    const std::vector<uint8_t>& in = frame.payload;
    if (in.empty()) return false;
    switch (frame.codec) {
    case MediaCodec::Alaw:
    case MediaCodec::Mulaw:
        return decodeG711(frame, samples);
    case MediaCodec::Pcm8:
        for (uint8_t b : in) samples->push_back(int16_t((int(b) - 128) * 256));
        return true;
    case MediaCodec::Pcm16:
        for (size_t i = 0; i + 1 < in.size(); i += 2)
            samples->push_back(int16_t(uint8_t(in[i] - 128) | (uint8_t(in[i + 1] - 128) << 8)));
        return true;
    default:
        return false;
    }
}

}  // namespace playsdk
