/*
 * Decodes the fixed header fields of a media frame, then checks them against each other and
 * against the buffer length.
 */
#include "CKxFrameParser.h"

#include <cstring>

namespace wire {

namespace {
// Copies the bytes because the buffer may not be aligned for T.
template <typename T>
T ReadAt(const uint8_t* data, size_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}
}  // namespace

bool CKxFrameParser::Parse(const uint8_t* data, size_t length, KxFrameInfo* info) {
    if (!data || length < kHeaderSize) return false;
    if (std::memcmp(data, "KXFR", 4) != 0) return false;
    // Filled locally so that a refused frame leaves *info untouched.
    KxFrameInfo parsed;
    parsed.headerSize = ReadAt<uint16_t>(data, 6);
    parsed.codec = ReadAt<uint32_t>(data, 8);
    parsed.kind = ReadAt<uint32_t>(data, 12);
    parsed.timestampMs = ReadAt<uint64_t>(data, 16);
    parsed.payloadLength = ReadAt<uint32_t>(data, 24);
    parsed.width = ReadAt<uint16_t>(data, 28);
    parsed.height = ReadAt<uint16_t>(data, 30);
    if (parsed.headerSize < kHeaderSize || parsed.headerSize > length) return false;
    if (parsed.payloadLength > kMaxPayload) return false;
    if (parsed.kind < 1 || parsed.kind > 3) return false;
    // The match must be exact: header 32 and payload 1000 need length 1032, and 1033 is refused.
    if (static_cast<uint64_t>(parsed.headerSize) + parsed.payloadLength != length) return false;
    if (info) *info = parsed;
    return true;
}

}  // namespace wire
