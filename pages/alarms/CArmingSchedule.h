#pragma once
// Whether a moment lies in the arming week of an alarm linkage: each day's sections are read in
// order up to the first empty one (begin equal to end); both bounds count. A section never crosses
// midnight.

#include <ctime>

class AlarmLinkConfig;

class CArmingSchedule {
public:
    // Day index of a local time: 0 Sunday ... 6 Saturday.
    static int DayIndex(time_t moment);
    static bool IsArmed(const AlarmLinkConfig& config, time_t moment);
};
