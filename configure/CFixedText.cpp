/*
 * Converts between QString and fixed-size UTF-8 fields that may lack a closing NUL when read.
 */
#include "CFixedText.h"

#include <cstring>

namespace configure {

QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}

void PutFieldText(char* field, size_t size, const QString& text)
{
    std::memset(field, 0, size);
    if (size == 0)
        return;
    const QByteArray bytes = text.toUtf8();
    // One byte stays for the NUL. "abcdé" has 6 bytes: in a 6-byte field the cut at 5 falls inside
    // é, so 4 bytes, "abcd", are kept.
    size_t length = std::min(size_t(bytes.size()), size - 1);
    // Never leave half a character: step back over continuation bytes.
    while (length > 0 && length < size_t(bytes.size()) && (uchar(bytes[int(length)]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, bytes.constData(), length);
}

}  // namespace configure
