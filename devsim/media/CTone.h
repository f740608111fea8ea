#pragma once
// The simulator's sound: a quiet 440 Hz tone, G.711 A-law at 8 kHz, continuous across blocks cut from it.

#include <cstddef>
#include <cstdint>
#include <vector>

class CTone {
public:
    static constexpr int kSampleRate = 8000;
    // Samples [first, first + count) of the tone.
    static std::vector<uint8_t> ALaw(uint64_t first, size_t count);
};
