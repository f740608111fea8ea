/*
 * Declares stateless conversions for one sample or a whole buffer; the buffer forms return one
 * element per input element, in order.
 */
#pragma once
// G.711 companding (A-law and mu-law), 16-bit linear PCM samples <-> 8-bit codes.

#include <cstdint>
#include <vector>

class CG711 {
public:
    // Encoding is lossy, and a code must be decoded with the law that made it.
    static uint8_t EncodeALaw(int16_t sample);
    static int16_t DecodeALaw(uint8_t code);
    static uint8_t EncodeMuLaw(int16_t sample);
    static int16_t DecodeMuLaw(uint8_t code);

    static std::vector<uint8_t> EncodeALaw(const std::vector<int16_t>& samples);
    static std::vector<int16_t> DecodeALaw(const std::vector<uint8_t>& codes);
    static std::vector<uint8_t> EncodeMuLaw(const std::vector<int16_t>& samples);
    static std::vector<int16_t> DecodeMuLaw(const std::vector<uint8_t>& codes);
};
