#pragma once
// A UTF-8 path turned into the code page the play library opens files with, in a fixed 2,048-byte buffer.
//
// The walk keeps the old behaviour on broken input: a byte that starts no character is skipped, a character
// cut by the end of the text ends the walk, and a path too long for the buffer is cut, never overrun.
// File names on Linux are UTF-8 bytes (the client writes its files under UTF-8 names), so the target code
// page is UTF-8: valid characters pass unchanged and whole, also those beyond 16 bits.

#include <cstddef>
#include <cstdint>

namespace playapi {

class AnsiPath {
public:
    static constexpr std::size_t kBufferSize = 2048;
    static constexpr const char* kFileSystemCodePage = "UTF-8";

    // A null text gives an empty path.
    explicit AnsiPath(const char* utf8);

    const char* c_str() const { return m_buffer; }
    std::size_t length() const { return m_length; }
    // True when the path did not fit and was cut.
    bool cut() const { return m_cut; }

private:
    struct Sequence {
        std::size_t length;   // bytes the lead byte announces, 0 when it starts no character
        uint32_t value;       // the character, when the sequence is one
        bool valid;           // a character in its shortest form, not a surrogate, at most U+10FFFF
        bool cut;             // the text ends inside the sequence
    };
    static Sequence DecodeUtf8Sequence(const unsigned char* text);

    enum class Append { Done, NoForm, Full };
    // Appends one character in the file-system code page.
    Append WideCharToAnsi(uint32_t value);

    char m_buffer[kBufferSize];
    std::size_t m_length = 0;
    bool m_cut = false;
};

}  // namespace playapi
