#pragma once
// Writing a text into one of a logic message's 256-byte text areas: at most 255 bytes and the
// terminating zero, cut after the last whole UTF-8 character that fits; read back up to its zero,
// never past 255 bytes. A point (the rectangle and digital zoom messages) takes the area's first
// 8 bytes as two 32-bit signed integers x, y.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QPoint>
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

inline QString MsgText(const char (&area)[256])
{
    return QString::fromUtf8(area, static_cast<int>(strnlen(area, sizeof area - 1)));
}

inline void SetMsgPoint(char (&area)[256], QPoint point)
{
    const int32_t xy[2] = {int32_t(point.x()), int32_t(point.y())};
    std::memset(area, 0, sizeof area);
    std::memcpy(area, xy, sizeof xy);
}

inline QPoint MsgPoint(const char (&area)[256])
{
    int32_t xy[2];
    std::memcpy(xy, area, sizeof xy);
    return QPoint(xy[0], xy[1]);
}
