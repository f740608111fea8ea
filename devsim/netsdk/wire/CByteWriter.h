#pragma once
// Appends little-endian values to a byte vector.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wire {

class CByteWriter {
public:
    CByteWriter& U32(uint32_t value);
    CByteWriter& I32(int32_t value);
    CByteWriter& U64(uint64_t value);
    CByteWriter& Bytes(const void* data, size_t count);
    // A fixed text field: the text cut to width - 1 bytes, zero-padded.
    CByteWriter& Text(const std::string& text, size_t width);
    // A fixed field that carries a text of up to `width` bytes whole (no terminator when it is
    // full); the caller makes sure the text fits (credentials are never cut).
    CByteWriter& Field(const std::string& text, size_t width);
    std::vector<uint8_t>& Data() { return data_; }
    std::vector<uint8_t> Take() { return std::move(data_); }

private:
    std::vector<uint8_t> data_;
};

}  // namespace wire
