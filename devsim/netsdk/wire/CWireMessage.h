#pragma once
// One message of the device wire protocol: type, sequence and body.

#include <cstdint>
#include <vector>

#include "WireProtocol.h"

namespace wire {

class CWireMessage {
public:
    uint16_t type = 0;
    uint32_t sequence = 0;
    std::vector<uint8_t> body;

    bool IsAnswer() const { return (type & kAnswerBit) != 0; }
    uint16_t RequestType() const { return static_cast<uint16_t>(type & ~kAnswerBit); }

    // Header and body as they go on the wire.
    static std::vector<uint8_t> Build(uint16_t type, uint32_t sequence, const uint8_t* body, size_t length);
    static std::vector<uint8_t> Build(uint16_t type, uint32_t sequence, const std::vector<uint8_t>& body);
    // An answer: the status word followed by `payload`.
    static std::vector<uint8_t> BuildAnswer(uint16_t requestType, uint32_t sequence, int32_t status,
                                            const uint8_t* payload = nullptr, size_t length = 0);
};

}  // namespace wire
