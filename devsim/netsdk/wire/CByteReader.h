#pragma once
// Bounds-checked reading of a little-endian byte buffer. Reads past the end fail and leave the
// cursor where it was; nothing is read outside the buffer.

#include <cstddef>
#include <cstdint>
#include <string>

namespace wire {

class CByteReader {
public:
    CByteReader(const uint8_t* data, size_t size);
    bool U32(uint32_t* out);
    bool I32(int32_t* out);
    bool U64(uint64_t* out);
    bool Bytes(void* out, size_t count);
    // A fixed text field of `width` bytes; the text ends at the first zero or at the field end.
    bool Text(size_t width, std::string* out);
    // Points at `count` bytes without copying.
    bool View(size_t count, const uint8_t** out);
    size_t Remaining() const { return size_ - position_; }
    const uint8_t* Current() const { return data_ + position_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace wire
