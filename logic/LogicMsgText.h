#pragma once
// Writing a text into one of a logic message's 256-byte text areas: at most 255 bytes and the
// terminating zero, cut after the last whole UTF-8 character that fits.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <QByteArray>
#include <QString>

inline void SetMsgText(char (&area)[256], const QByteArray& utf8)
{
    size_t length = std::min<size_t>(size_t(utf8.size()), sizeof area - 1);
    // Back off over continuation bytes so that no character is cut in two.
    if (length < size_t(utf8.size()))
        while (length > 0 && (static_cast<unsigned char>(utf8[int(length)]) & 0xC0) == 0x80)
            --length;
    std::memset(area, 0, sizeof area);
    std::memcpy(area, utf8.constData(), length);
}

inline void SetMsgText(char (&area)[256], const QString& text)
{
    SetMsgText(area, text.toUtf8());
}
