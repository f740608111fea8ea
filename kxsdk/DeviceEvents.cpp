/*
 * Turns a device event code into an alarm state change: one table gives the alarm type, a second
 * the position of that type's array. It keeps no state and only describes the change.
 */
#include "kxsdk/DeviceEvents.h"

namespace kxsdk {

namespace {

struct EventCodeEntry {
    uint32_t code;
    uint32_t alarmType;
};

// Codes may share a type: 11, 15 and 16 all give 5.
const EventCodeEntry kEventCodes[] = {
    {1, 0},   {2, 0},   {4, 1},   {6, 2},   {5, 3},   {12, 4},  {11, 5},  {15, 5},  {16, 5},  {40, 6},
    {25, 8},  {29, 11}, {30, 12}, {39, 13}, {41, 14}, {42, 15}, {43, 16}, {50, 17}, {51, 18}, {52, 19},
    {53, 19},
};

// The order of the alarm types' arrays in the state record.
const uint32_t kArrayOrder[kAlarmStateArrays] = {1, 0, 3, 2, 4, 5, 8, 11, 12, 13, 6, 14, 15, 16, 17, 18, 19};

// Code 53 marks its channel with 2 where the others mark 1.
constexpr uint32_t kMarkedTwiceCode = 53;

// Type 6 is found at index 10; an unlisted type gives 17, one past the last index.
size_t ArrayOf(uint32_t alarmType)
{
    for (size_t n = 0; n < kAlarmStateArrays; ++n)
        if (kArrayOrder[n] == alarmType)
            return n;
    return kAlarmStateArrays;
}

}  // namespace

bool AlarmStateOfEvent(uint32_t eventCode, uint32_t reportState, AlarmStateChange* change)
{
    for (const EventCodeEntry& entry : kEventCodes) {
        if (entry.code != eventCode)
            continue;
        // Only report state 0 sets the mark: code 53 then gives type 19, array 16, value 2, and
        // any other state gives value 0.
        const uint8_t active = eventCode == kMarkedTwiceCode ? 2 : 1;
        *change = AlarmStateChange{entry.alarmType, ArrayOf(entry.alarmType), uint8_t(reportState == 0 ? active : 0)};
        return true;
    }
    return false;
}

const char* PasserByLine(uint32_t eventCode)
{
    switch (eventCode) {
    case 45:
        return "---NET_SDK_EVENT_PSI_ENTER----\n";
    case 46:
        return "---NET_SDK_EVENT_PSI_LEAVE----\n";
    case 47:
        return "---NET_SDK_EVENT_PSI_RETENTION----\n";
    default:
        return nullptr;
    }
}

}  // namespace kxsdk
