#pragma once
// The six arming sections of one day: merging a range in, cutting one out, and the normalised
// list (used sections first, none overlapping or touching another).

#include "store/AlarmLinkConfig.h"

using DEFENCE_TIME_SECT = ALARM_TIME_SECTION;

class CArmingSections {
public:
    static constexpr int kSections = AlarmLinkConfig::kSections;
    static constexpr int kDayEnd = 86400;

    static DEFENCE_TIME_SECT Range(int beginSecond, int endSecond);
    static bool IsEmpty(const DEFENCE_TIME_SECT& s) { return s.Begin() == s.End(); }
    // Merges `range` into the first slot it meets, touches or fits; false when no slot takes it.
    static bool AddPeriod(DEFENCE_TIME_SECT* day, const DEFENCE_TIME_SECT& range);
    static void RemovePeriod(DEFENCE_TIME_SECT* day, const DEFENCE_TIME_SECT& range);
    // Rebuilt by merging until no two sections overlap or touch, so no slot goes to a piece of another.
    static void Normalize(DEFENCE_TIME_SECT* day);
    static int UsedCount(const DEFENCE_TIME_SECT* day);
};
