#pragma once
// Walks the NAL units of an Annex-B access unit.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace playsdk {

class AnnexB {
public:
    // The parameter sets (SPS, PPS; VPS for H.265) of an access unit, each behind a start code.
    static std::vector<uint8_t> parameterSets(const std::vector<uint8_t>& accessUnit, bool h265);

    // An access unit of NAL units behind big-endian lengths of `lengthSize` bytes (as MP4 keeps them).
    static bool hasParameterSets(const uint8_t* data, size_t size, int lengthSize, bool h265);
    // The same units behind start codes; false when a length runs past the end.
    static bool fromLengthPrefixed(const uint8_t* data, size_t size, int lengthSize, std::vector<uint8_t>* out);
};

}  // namespace playsdk
