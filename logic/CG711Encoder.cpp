/*
 * Turns 16-bit samples into G.711 codes by table lookup. Each law has one table for positive
 * magnitudes, built at its first use; a negative sample takes the same entry with the top bit
 * cleared. EncodeBlock joins the byte pairs into samples and runs the law's sample encoder on
 * each.
 */
#include "logic/CG711Encoder.h"

#include <array>
#include <cstddef>

namespace {

using Table = std::array<uint8_t, 4096>;

// Answers the index of the first limit not below the value, or 8 when it exceeds them all; the
// limits must ascend.
int Segment(int value, const int (&ends)[8])
{
    for (int seg = 0; seg < 8; ++seg)
        if (value <= ends[seg])
            return seg;
    return 8;
}

// Entry m: the A-law code of the positive 13-bit value 2 × m, even bits inverted, sign bit set.
Table MakeALawTable()
{
    static const int ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    Table table{};
    for (int m = 0; m < 4096; ++m) {
        const int value = 2 * m;
        const int seg = Segment(value, ends);
        // Sample 1000 gives m = 62 and value 124: segment 2, 124 >> 2 = 31, low four bits 15, code
        // 0x2F, stored as 0xFA.
        int code = seg >= 8 ? 0x7F : (seg << 4) | ((seg < 2 ? value >> 1 : value >> seg) & 0x0F);
        table[size_t(m)] = uint8_t(code ^ 0xD5);
    }
    return table;
}

// Entry i: the μ-law code of the positive 16-bit value 8 × i + 4 (bias 132, bits inverted, sign set).
Table MakeMuLawTable()
{
    static const int ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    Table table{};
    for (int i = 0; i < 4096; ++i) {
        int value = (8 * i + 4) >> 2;
        if (value > 8159)
            value = 8159;
        value += 33;
        const int seg = Segment(value, ends);
        // Sample 1000 gives i = 124 and value 249 + 33 = 282: segment 3, 282 >> 4 = 17, low four
        // bits 1, code 0x31, stored as 0xCE.
        const int code = seg >= 8 ? 0x7F : (seg << 4) | ((value >> (seg + 1)) & 0x0F);
        table[size_t(i)] = uint8_t(code ^ 0xFF);
    }
    return table;
}

const Table& ALawTable()
{
    static const Table table = MakeALawTable();
    return table;
}

const Table& MuLawTable()
{
    static const Table table = MakeMuLawTable();
    return table;
}

int Magnitude(int16_t sample)
{
    // -32768 has no positive 16-bit counterpart and counts as 32767.
    return sample == INT16_MIN ? 32767 : sample < 0 ? -sample : sample;
}

uint8_t SignMask(int16_t sample)
{
    return sample < 0 ? 0x7F : 0xFF;
}

template <uint8_t (*Encode)(int16_t)>
int EncodeBlock(const uint8_t* samples, uint8_t* out, int32_t length, uint32_t* outLength)
{
    const int32_t count = length / 2;
    // Code i is written after bytes 2i and 2i + 1 are read, so `out` may be the sample buffer
    // itself.
    for (int32_t i = 0; i < count; ++i)
        out[i] = Encode(int16_t(uint16_t(samples[2 * i]) | uint16_t(samples[2 * i + 1]) << 8));
    if (outLength)
        *outLength = uint32_t(count > 0 ? count : 0);
    return 1;
}

}  // namespace

uint8_t CG711Encoder::ALawEncodeSample(int16_t sample)
{
    return ALawTable()[size_t(Magnitude(sample) >> 4)] & SignMask(sample);
}

uint8_t CG711Encoder::MuLawEncodeSample(int16_t sample)
{
    const int magnitude = Magnitude(sample);
    // Below 4 the subtraction would turn negative and index far outside the table, so these
    // samples get the zero code of their sign.
    if (magnitude < 4)
        return SignMask(sample);
    return MuLawTable()[size_t((magnitude - 4) >> 3)] & SignMask(sample);
}

int CG711Encoder::EncodeALaw(const uint8_t* samples, uint8_t* out, int32_t length, uint32_t* outLength)
{
    return EncodeBlock<&CG711Encoder::ALawEncodeSample>(samples, out, length, outLength);
}

int CG711Encoder::EncodeMuLaw(const uint8_t* samples, uint8_t* out, int32_t length, uint32_t* outLength)
{
    return EncodeBlock<&CG711Encoder::MuLawEncodeSample>(samples, out, length, outLength);
}
