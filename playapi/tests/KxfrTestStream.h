#pragma once
// KXFR frames of one flat colour, encoded with libx264 through libavcodec, for feeding a stream port.

#include <cstdint>
#include <vector>

struct Rgb {
    int red;
    int green;
    int blue;
};

class KxfrTestStream {
public:
    // `frames` frames of `width` x `height` in `colour`, a key frame every `keyInterval` frames, as one byte
    // stream of concatenated KXFR frames. Empty when the encoder is not there.
    static std::vector<uint8_t> Encode(Rgb colour, int width, int height, int frames, int keyInterval);
    // The same with the left half of the picture in one colour and the right half in another.
    static std::vector<uint8_t> EncodeHalves(Rgb left, Rgb right, int width, int height, int frames,
                                             int keyInterval);
};
