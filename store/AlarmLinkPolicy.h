#pragma once
// One linked channel of an alarm linkage: a plain value copied whole.

#include <cstdint>

struct AlarmLinkPolicy {
    uint32_t DevID = 0;
    int16_t Channel = 0;
    int16_t Prepoint = 0;
    int16_t window = 0;
    int32_t stayTime = 0;
    int32_t Stream = 2;
    uint32_t Decoder = 0;
    int16_t DecoderChannel = 0;   // "DecoderChanner" in alarmlink.xml
};
