/*
 * Grows one byte vector at its end, each call returning the writer so that calls chain; numbers go
 * out in the host's byte order.
 */
#include "CByteWriter.h"

#include <algorithm>

namespace wire {

CByteWriter& CByteWriter::Bytes(const void* data, size_t count) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (count) data_.insert(data_.end(), bytes, bytes + count);
    return *this;
}

CByteWriter& CByteWriter::U32(uint32_t value) { return Bytes(&value, sizeof(value)); }
CByteWriter& CByteWriter::I32(int32_t value) { return Bytes(&value, sizeof(value)); }
CByteWriter& CByteWriter::U64(uint64_t value) { return Bytes(&value, sizeof(value)); }

CByteWriter& CByteWriter::Text(const std::string& text, size_t width) {
    if (width == 0) return *this;
    // Keeps room for a terminator: with width 4, "abcd" becomes "abc" and Field pads one zero.
    return Field(text.substr(0, std::min(text.size(), width - 1)), width);
}

CByteWriter& CByteWriter::Field(const std::string& text, size_t width) {
    size_t used = std::min(text.size(), width);
    Bytes(text.data(), used);
    data_.insert(data_.end(), width - used, 0);
    return *this;
}

}  // namespace wire
