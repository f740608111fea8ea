/*
 * Reads a buffer it doesn't own through a cursor: each read checks its size against what is left,
 * then takes the bytes and advances. Numbers are copied as they lie, in the host's byte order.
 */
#include "CByteReader.h"

#include <cstring>

namespace wire {

// A null buffer counts as empty whatever size is given.
CByteReader::CByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

bool CByteReader::Bytes(void* out, size_t count) {
    if (count > Remaining()) return false;
    if (count) std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}

bool CByteReader::U32(uint32_t* out) { return Bytes(out, sizeof(*out)); }
bool CByteReader::I32(int32_t* out) { return Bytes(out, sizeof(*out)); }
bool CByteReader::U64(uint64_t* out) { return Bytes(out, sizeof(*out)); }

bool CByteReader::Text(size_t width, std::string* out) {
    if (width > Remaining()) return false;
    const char* start = reinterpret_cast<const char*>(data_ + position_);
    size_t length = 0;
    while (length < width && start[length] != '\0') ++length;
    out->assign(start, length);
    // Skips the whole field: "ab" in a 16-byte field still consumes 16 bytes.
    position_ += width;
    return true;
}

bool CByteReader::View(size_t count, const uint8_t** out) {
    if (count > Remaining()) return false;
    *out = data_ + position_;
    position_ += count;
    return true;
}

}  // namespace wire
