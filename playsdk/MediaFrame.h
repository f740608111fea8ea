#pragma once
// One parsed media frame: a video access unit (Annex-B) or a block of audio.

#include <array>
#include <cstdint>
#include <vector>

namespace playsdk {

enum class MediaCodec { None, H264, H265, Alaw, Mulaw, Pcm8, Pcm16 };

struct MediaFrame {
    MediaCodec codec = MediaCodec::None;
    bool key = false;           // video key frame (parameter sets in front)
    uint64_t timestampMs = 0;   // ms since 1970; 0 when the source has none
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> payload;
    int64_t inputTick = 0;      // steady-clock ns when it entered the library (stream ports)
    uint32_t cipher = 0;        // the payload's cipher (KxfrCipher), 0 when it is plain
    std::array<uint8_t, 8> iv{};

    bool isVideo() const { return codec == MediaCodec::H264 || codec == MediaCodec::H265; }
    bool isAudio() const { return codec != MediaCodec::None && !isVideo(); }
};

}  // namespace playsdk
