/*
 * Lays out messages as one contiguous buffer, header first and body after it; answers are built by
 * prefixing the status and passing the result through the same path.
 */
#include "CWireMessage.h"

#include <cstring>

namespace wire {

std::vector<uint8_t> CWireMessage::Build(uint16_t type, uint32_t sequence, const uint8_t* body, size_t length) {
    // Zeroed so that fields not set here go out as 0; CWireReader refuses a header whose flags are
    // not 0.
    WireHeader header{};
    std::memcpy(header.magic, kMagic, 4);
    header.type = type;
    header.sequence = sequence;
    header.bodyLength = static_cast<uint32_t>(length);
    std::vector<uint8_t> out(sizeof(header) + length);
    std::memcpy(out.data(), &header, sizeof(header));
    if (length) std::memcpy(out.data() + sizeof(header), body, length);
    return out;
}

std::vector<uint8_t> CWireMessage::Build(uint16_t type, uint32_t sequence, const std::vector<uint8_t>& body) {
    return Build(type, sequence, body.data(), body.size());
}

std::vector<uint8_t> CWireMessage::BuildAnswer(uint16_t requestType, uint32_t sequence, int32_t status,
                                               const uint8_t* payload, size_t length) {
    // The status counts as body: a 10-byte payload gives a bodyLength of 14.
    std::vector<uint8_t> body(sizeof(status) + length);
    std::memcpy(body.data(), &status, sizeof(status));
    if (length) std::memcpy(body.data() + sizeof(status), payload, length);
    return Build(static_cast<uint16_t>(requestType | kAnswerBit), sequence, body);
}

}  // namespace wire
