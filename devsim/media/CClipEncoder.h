#pragma once
// Encodes the simulator's test clips: a solid field of the channel's colour, a bar moving along the
// bottom, the label and the elapsed time, as H.264 or H.265 access units ready to be streamed.

#include <cstdint>
#include <string>
#include <vector>

struct ClipSpec {
    uint32_t codec;      // 1 H.264, 2 H.265
    int width;           // even, 32..4096
    int height;          // even, 32..4096
    int fps;             // 1..120
    int seconds;         // 1..3600
    uint32_t rgb;        // 0xRRGGBB, the field colour
    std::string label;   // drawn top left; letters, digits and a few signs
    int keyFrameSeconds = 1;   // 1..seconds
    // A camera's picture instead of the flat field: a moving texture over the field colour, coded
    // with the High profile at `kbps` (0: the encoder's own rate).
    bool camera = false;
    int kbps = 0;
    // Recordings of the clip carry the tone beside the pictures (added by the clip library; the pictures
    // are the same either way).
    bool sound = false;
};

struct EncodedFrame {
    uint32_t codec;      // as ClipSpec::codec
    uint32_t kind;       // 1 key, 2 other, 3 audio
    uint32_t offsetMs;   // from the start of the clip
    uint16_t width, height;
    std::vector<uint8_t> payload;   // Annex-B access unit; key frames carry the parameter sets
};

class CClipEncoder {
public:
    // Fills `out` with fps*seconds frames, one key frame every fps*keyFrameSeconds frames. False with `error` set
    // when the spec is out of range or the encoder is missing; `out` is then left empty.
    static bool Encode(const ClipSpec& spec, std::vector<EncodedFrame>* out, std::string* error);
};
