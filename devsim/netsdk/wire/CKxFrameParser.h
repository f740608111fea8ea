#pragma once
// Checks one KXFR media frame (devsim/PROTOCOL.md) held whole in a buffer.

#include <cstddef>
#include <cstdint>

namespace wire {

struct KxFrameInfo {
    uint32_t codec = 0;
    uint32_t kind = 0;
    uint64_t timestampMs = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t headerSize = 0;
    uint32_t payloadLength = 0;
};

class CKxFrameParser {
public:
    static constexpr uint32_t kHeaderSize = 32;
    static constexpr uint32_t kMaxPayload = 8u * 1024u * 1024u;
    // True when `data` is exactly one well-formed frame: magic, a header size of at least 32,
    // a known frame kind and a payload that fills the rest of the buffer.
    static bool Parse(const uint8_t* data, size_t length, KxFrameInfo* info);
};

}  // namespace wire
