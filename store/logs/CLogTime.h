#pragma once
// Times of the log database: seconds since 1970 (UTC) outside, local-time text inside.

#include <QString>

#include <cstdint>

class CLogTime
{
public:
    static constexpr uint32_t kInvalid = 0xFFFFFFFFu;

    // "yyyy-MM-dd hh:mm:ss" in local time.
    static QString ToText(uint32_t seconds);
    // Back to seconds; kInvalid when the text does not parse.
    static uint32_t FromText(const QString& text);
    // The local date-time of `seconds` moved back by whole calendar days, as text.
    static QString DaysBefore(uint32_t seconds, int days);
};
