#pragma once
// The context of one alarm with linked actions, kept by the global context until the live view
// takes it back by id.

#include <cstdint>

struct AlarmLinkConfig;   // alarm-link configuration of the data store

struct ALARM_CONTEXT {
    uint32_t ID;
    uint32_t DevID;
    uint32_t Channel;
    uint32_t AlarmType;
    // A copy made for this context; whoever takes the context owns it and deletes it.
    AlarmLinkConfig* Config;
};
