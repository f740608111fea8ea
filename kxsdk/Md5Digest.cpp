/*
 * Computes an MD5 digest in one call: the message is copied and padded to whole 64-byte blocks,
 * each block is mixed into a four-word state, and the state is written out as 16 bytes. Blocks
 * must be processed in order, because each starts from the state the previous one left. The whole
 * input is held in memory a second time while this runs.
 */
#include "kxsdk/Md5Digest.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

const uint32_t kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// T[i] = floor(2^32 * |sin(i + 1)|), the constant table of the algorithm.
const std::array<uint32_t, 64>& SineTable()
{
    // Built once, on first use; the initialisation of a local static is thread-safe. Since |sin|
    // stays below 1 for these arguments, the scaled value fits 32 bits.
    static const std::array<uint32_t, 64> table = [] {
        std::array<uint32_t, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[i] = uint32_t(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
        return t;
    }();
    return table;
}

uint32_t RotateLeft(uint32_t value, uint32_t bits)
{
    // Valid for 1 to 31 bits only, as a count of 0 would shift by 32; the shift table holds 4 to
    // 23.
    return (value << bits) | (value >> (32 - bits));
}

void ProcessBlock(const uint8_t* block, uint32_t state[4])
{
    uint32_t words[16];
    // Assembled byte by byte, low byte first, so the result doesn't depend on the host's byte
    // order.
    for (int i = 0; i < 16; ++i)
        words[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
                   uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    const auto& table = SineTable();
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // The word order changes with each round of 16 steps: step 16 takes word 81 % 16 = 1,
            // step 17 takes word 86 % 16 = 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four registers move round by one place. The old d is saved first, and a is replaced
        // last because the new b still needs its old value.
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + table[i] + words[g], kShifts[i]);
        a = next;
    }
    // The block's result is added to the state it started from, wrapping at 32 bits.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

std::array<uint8_t, 16> Md5Digest(const void* data, size_t length)
{
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // Message, the 0x80 marker, zeros up to 56 mod 64, then the bit length.
    std::vector<uint8_t> message(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    message.push_back(0x80);
    // A 3-byte message grows to 56 bytes here and 64 with the length. One of 56 bytes is already
    // 57 with the marker, so it runs on to 120 and takes two blocks.
    while (message.size() % 64 != 56)
        message.push_back(0);
    const uint64_t bits = uint64_t(length) * 8;
    for (int i = 0; i < 8; ++i)
        message.push_back(uint8_t(bits >> (8 * i)));
    for (size_t offset = 0; offset < message.size(); offset += 64)
        ProcessBlock(message.data() + offset, state);
    std::array<uint8_t, 16> digest{};
    for (int i = 0; i < 16; ++i)
        digest[i] = uint8_t(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

}  // namespace kxsdk
