#pragma once
// One period of a record-plan day: begin and end to the second and a type mask (4 Regular, 2 MD,
// 1 Alarm; 0 a free slot). A day always holds six; a free one reads 00:00:00 to 23:59:59.

#include <cstdint>

struct TIME_SECTION {
    int32_t BeginHour = 0;
    int32_t BeginMin = 0;
    int32_t BeginSec = 0;
    int32_t EndHour = 23;
    int32_t EndMin = 59;
    int32_t EndSec = 59;
    int32_t Type = 0;

    static constexpr int kDayEnd = 86400;

    int Begin() const { return BeginHour * 3600 + BeginMin * 60 + BeginSec; }
    int End() const { return EndHour * 3600 + EndMin * 60 + EndSec; }
    void SetBegin(int second) { BeginHour = second / 3600, BeginMin = second % 3600 / 60, BeginSec = second % 60; }
    void SetEnd(int second) { EndHour = second / 3600, EndMin = second % 3600 / 60, EndSec = second % 60; }
    static TIME_SECTION Of(int begin, int end, int type)
    {
        TIME_SECTION s;
        s.SetBegin(begin);
        s.SetEnd(end);
        s.Type = type;
        return s;
    }
    bool operator==(const TIME_SECTION& o) const
    {
        return Begin() == o.Begin() && End() == o.End() && Type == o.Type;
    }
};
