#pragma once
// How the play-library double writes arguments into its log, shared with the tests that build the lines
// they expect.

#include <cstdio>
#include <string>

// A pointer as "%p", or "null".
inline std::string Hex(const void* pointer)
{
    if (!pointer)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// Bytes in quotes, those outside printable ASCII as \xNN.
inline std::string Quoted(const std::string& bytes)
{
    std::string text = "\"";
    for (const unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F) {
            text += char(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        }
    }
    return text + "\"";
}
