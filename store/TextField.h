#pragma once
// Copying text into the fixed character arrays of the plain records.

#include <cstddef>
#include <cstring>
#include <string>

namespace store {

// Copies `text` into `field` of `size` bytes, cut so that the terminating NUL fits and no UTF-8
// character is split; the rest of the field is zero-filled.
inline void CopyTextField(char* field, size_t size, const char* text)
{
    if (size == 0)
        return;
    std::memset(field, 0, size);
    if (!text)
        return;
    size_t len = std::strlen(text);
    if (len > size - 1) {
        len = size - 1;
        // Step back over continuation bytes so a multi-byte character is dropped whole.
        while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80)
            --len;
    }
    std::memcpy(field, text, len);
}

template <size_t N>
inline void CopyTextField(char (&field)[N], const char* text)
{
    CopyTextField(field, N, text);
}

template <size_t N>
inline void CopyTextField(char (&field)[N], const std::string& text)
{
    CopyTextField(field, N, text.c_str());
}

// The text of a fixed field, never reading past its end.
template <size_t N>
inline std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

}  // namespace store
