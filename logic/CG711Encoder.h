#pragma once
// G.711 block encoders of talk audio: 16-bit signed little-endian PCM to 8-bit A-law or μ-law codes.

#include <cstdint>

class CG711Encoder {
public:
    // Both write length / 2 codes (an odd last byte is ignored), set `outLength` and answer 1.
    static int EncodeALaw(const uint8_t* samples, uint8_t* out, int32_t length, uint32_t* outLength);
    static int EncodeMuLaw(const uint8_t* samples, uint8_t* out, int32_t length, uint32_t* outLength);
    static uint8_t ALawEncodeSample(int16_t sample);
    static uint8_t MuLawEncodeSample(int16_t sample);
};
