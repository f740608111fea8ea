/*
 * Turns one audio frame at a time into 16-bit samples, appended to what the caller's vector
 * already holds. decode() converts the two PCM forms by arithmetic and hands G.711 to
 * decodeG711(), which keeps a libavcodec decoder open between frames and reopens it when the codec
 * changes.
 */
#include "AudioDecoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace playsdk {

bool AudioDecoder::open(MediaCodec codec) {
    // Cleared first, so that after a failed open the next G.711 frame tries again.
    codec_ = MediaCodec::None;
    const bool opened = decoder_.open(codec == MediaCodec::Alaw ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW,
                                      [](AVCodecContext* context) {
                                          context->sample_rate = kSampleRate;
                                          av_channel_layout_default(&context->ch_layout, 1);
                                      });
    if (opened) codec_ = codec;
    return opened;
}

bool AudioDecoder::decodeG711(const MediaFrame& frame, std::vector<int16_t>* samples) {
    if (frame.codec != codec_ && !open(frame.codec)) return false;
    if (decoder_.send(frame.payload, -1, false) < 0) return false;
    decoder_.receiveAll([samples](AVFrame* block) {
        const int16_t* data = reinterpret_cast<const int16_t*>(block->data[0]);
        samples->insert(samples->end(), data, data + block->nb_samples);
    });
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
        // Moves the midpoint to zero and widens to 16 bits: 128 gives 0, 255 gives 32512 and 0
        // gives -32768.
        for (uint8_t b : in) samples->push_back(int16_t((int(b) - 128) * 256));
        return true;
    case MediaCodec::Pcm16:
        // Low byte first, with 128 taken off each byte modulo 256: 0x80 0x81 becomes 0x0100, or
        // 256. An odd last byte is dropped.
        for (size_t i = 0; i + 1 < in.size(); i += 2)
            samples->push_back(int16_t(uint8_t(in[i] - 128) | (uint8_t(in[i + 1] - 128) << 8)));
        return true;
    default:
        return false;
    }
}

}  // namespace playsdk
