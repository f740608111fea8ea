#pragma once
// One record of the alarm or operation event list, made by CGlobalContext::NewEventInfo.

#include <cstdint>

struct EVENT_INFO {
    uint32_t ID;
    uint32_t DevID;
    uint8_t Channel;
    uint8_t Type;
    uint8_t IsAlarm;   // 1 alarm list, 0 operation list
    uint8_t Handled;
    uint64_t Time;     // seconds
};

static_assert(sizeof(EVENT_INFO) == 24, "EVENT_INFO layout");
