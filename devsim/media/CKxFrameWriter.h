#pragma once
// Builds KXFR frames (header + payload), the media frame format the device world shares.

#include <cstdint>
#include <vector>

namespace playsdk {
class KxfrCipher;
}

class CKxFrameWriter {
public:
    // The header followed by a copy of the payload. Empty when the payload is over the 8 MiB limit
    // (or missing while length is not zero): a reader would drop such a frame anyway.
    static std::vector<uint8_t> Pack(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width,
                                     uint16_t height, const uint8_t* payload, uint32_t length);
    // The same frame with its payload enciphered under `iv` (version 2, 48-byte header).
    static std::vector<uint8_t> PackEnciphered(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width,
                                               uint16_t height, const uint8_t* payload, uint32_t length,
                                               playsdk::KxfrCipher& cipher, uint64_t iv);
};
