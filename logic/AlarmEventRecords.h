#pragma once
// The login module's records of device alarms: one queued report of the device-access library's
// event callback, and the alarm state of one logged-in device.

#include <cstdint>

// One report as the event callback delivered it.
struct ALARM_EVENT_ITEM {
    uint32_t deviceId;
    uint64_t loginHandle;
    uint32_t alarmType;
    uint8_t channels[256];   // byte n: channel n, 0 off, any other value on
    uint32_t byteCount;      // how many channel bytes the library delivered (at most 256 kept)
};

// States of one alarm type over the evaluated channels.
struct ALARM_CHANNEL_STATES {
    static constexpr int kChannels = 32;
    uint8_t state[kChannels];        // the last byte reported as a start, 0 while off
    uint32_t startTime[kChannels];   // seconds since 1970
    uint8_t endReported[kChannels];  // 1 once the end of the channel's alarm went out
};

// The alarm state of one device, one slot per alarm type (types 7, 9 and 10 stay unused).
struct DEVICE_ALARM_STATE {
    static constexpr int kTypes = 20;
    ALARM_CHANNEL_STATES types[kTypes];
    uint32_t deviceId;
};
