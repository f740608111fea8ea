#pragma once
// Audio blocks to signed 16-bit mono samples at 8 kHz: G.711 A-law and mu-law through libavcodec,
// and the talk PCM blocks (each byte offset by 128).

#include <cstdint>
#include <vector>

#include "DecoderContext.h"
#include "MediaFrame.h"

namespace playsdk {

class AudioDecoder {
public:
    static constexpr int kSampleRate = 8000;

    // Appends the block's samples; false for data that is not audio or does not decode.
    bool decode(const MediaFrame& frame, std::vector<int16_t>* samples);

private:
    bool open(MediaCodec codec);
    bool decodeG711(const MediaFrame& frame, std::vector<int16_t>* samples);

    MediaCodec codec_ = MediaCodec::None;
    DecoderContext decoder_;
};

}  // namespace playsdk
