/*
 * Converts between 16-bit PCM and 8-bit G.711 codes without keeping any state. A code holds a sign
 * bit, a three-bit segment that widens the step as the level rises, and a four-bit mantissa. The
 * vector overloads run the single-sample functions over a buffer through EachOf.
 */
#include "CG711.h"

namespace {
// The bias lifts even a zero sample to 132, so bit 7 or a higher one is set for Segment to find.
// The clip keeps the sum within 15 bits: 32635 + 132 = 32767.
constexpr int kMuLawBias = 0x84;
constexpr int kMuLawClip = 32635;

// Position of the highest set bit of `value` above bit `low`, capped at 7: the segment number.
int Segment(int value, int low)
{
    int segment = 0;
    for (int shifted = value >> low; shifted > 1 && segment < 7; shifted >>= 1)
        ++segment;
    return segment;
}

// `convert` applied to every element.
template <typename Out, typename In, typename Convert>
std::vector<Out> EachOf(const std::vector<In>& in, Convert convert)
{
    std::vector<Out> out;
    out.reserve(in.size());
    for (const In value : in)
        out.push_back(convert(value));
    return out;
}
}  // namespace

uint8_t CG711::EncodeALaw(int16_t sample)
{
    int value = sample >> 3;   // A-law works on 13 bits
    int sign = 0x80;
    if (value < 0) {
        // Mirrors the negative range onto 0..4095: -1 becomes 0 and -4096 becomes 4095.
        value = -value - 1;
        sign = 0x00;
    }
    if (value > 0xFFF)
        value = 0xFFF;
    int code;
    if (value < 32) {
        code = value >> 1;
    } else {
        // Sample 1000 is 125 here: segment 2, mantissa 15, so 0xAF with the sign and 0xFA after
        // the XOR.
        const int segment = Segment(value, 4);
        code = (segment << 4) | ((value >> segment) & 0x0F);
    }
    return static_cast<uint8_t>((code | sign) ^ 0x55);
}

int16_t CG711::DecodeALaw(uint8_t code)
{
    code ^= 0x55;
    const int segment = (code >> 4) & 0x07;
    // The added 8 is half a step, which puts the result mid-step: 0xFA decodes to (248 + 0x100) <<
    // 1 = 1008.
    int value = ((code & 0x0F) << 4) + 8;
    if (segment == 1)
        value += 0x100;
    else if (segment > 1)
        value = (value + 0x100) << (segment - 1);
    return static_cast<int16_t>((code & 0x80) ? value : -value);
}

uint8_t CG711::EncodeMuLaw(int16_t sample)
{
    int value = sample;
    int sign = 0;
    if (value < 0) {
        // Done in int, because -32768 has no positive counterpart in 16 bits.
        value = -value;
        sign = 0x80;
    }
    if (value > kMuLawClip)
        value = kMuLawClip;
    value += kMuLawBias;
    // Sample 1000 is 1132 with the bias: segment 3, mantissa 1, so 0x31, sent inverted as 0xCE.
    // DecodeMuLaw returns 988 for it.
    const int segment = Segment(value, 7);
    const int mantissa = (value >> (segment + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (segment << 4) | mantissa));
}

int16_t CG711::DecodeMuLaw(uint8_t code)
{
    code = static_cast<uint8_t>(~code);
    const int segment = (code >> 4) & 0x07;
    const int value = ((((code & 0x0F) << 3) + kMuLawBias) << segment) - kMuLawBias;
    return static_cast<int16_t>((code & 0x80) ? -value : value);
}

std::vector<uint8_t> CG711::EncodeALaw(const std::vector<int16_t>& samples)
{
    return EachOf<uint8_t>(samples, [](int16_t s) { return EncodeALaw(s); });
}

std::vector<int16_t> CG711::DecodeALaw(const std::vector<uint8_t>& codes)
{
    return EachOf<int16_t>(codes, [](uint8_t c) { return DecodeALaw(c); });
}

std::vector<uint8_t> CG711::EncodeMuLaw(const std::vector<int16_t>& samples)
{
    return EachOf<uint8_t>(samples, [](int16_t s) { return EncodeMuLaw(s); });
}

std::vector<int16_t> CG711::DecodeMuLaw(const std::vector<uint8_t>& codes)
{
    return EachOf<int16_t>(codes, [](uint8_t c) { return DecodeMuLaw(c); });
}
