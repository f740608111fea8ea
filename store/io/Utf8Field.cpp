#include "Utf8Field.h"

#include <cstring>

namespace Utf8Field {

static bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

size_t BoundedLength(const char* text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    size_t cut = limit;
    // Step back over continuation bytes so that the character that did not fit is dropped whole.
    while (cut > 0 && IsContinuationByte(static_cast<unsigned char>(text[cut])))
        --cut;
    return cut;
}

bool Copy(char* field, size_t fieldSize, const char* text)
{
    if (fieldSize == 0)
        return false;
    const size_t length = text ? std::strlen(text) : 0;
    const size_t kept = BoundedLength(text, length, fieldSize - 1);
    if (kept > 0)
        std::memmove(field, text, kept);
    std::memset(field + kept, 0, fieldSize - kept);
    return kept == length;
}

}  // namespace Utf8Field
