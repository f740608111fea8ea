#pragma once
// Walks the NAL units of an Annex-B access unit.

#include <cstdint>
#include <vector>

namespace playsdk {

class AnnexB {
public:
    // The parameter sets (SPS, PPS; VPS for H.265) of an access unit, each behind a start code.
    static std::vector<uint8_t> parameterSets(const std::vector<uint8_t>& accessUnit, bool h265);
};

}  // namespace playsdk
