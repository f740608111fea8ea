#pragma once
// The frame time the play library reports (seconds since 1970) split into the six fields of the record.

#include "playapi/PlayApiRecords.h"

#include <cstdint>

namespace playapi {

class FrameTime {
public:
    // Splits in local time; false (record untouched) when the time cannot be split.
    static bool Split(uint32_t secondsSince1970, PLAYAPI_FRAME_TIME* record);
};

}  // namespace playapi
