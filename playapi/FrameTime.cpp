/*
 * Splits a second count through the re-entrant localtime_r, writing the caller's record only after
 * that succeeds, so a failed split leaves it untouched.
 */
#include "playapi/FrameTime.h"

#include <ctime>

namespace playapi {

bool FrameTime::Split(uint32_t secondsSince1970, PLAYAPI_FRAME_TIME* record)
{
    if (!record)
        return false;
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return false;
    // tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
    record->year = local.tm_year + 1900;
    record->month = local.tm_mon + 1;
    record->day = local.tm_mday;
    record->hour = local.tm_hour;
    record->minute = local.tm_min;
    record->second = local.tm_sec;
    return true;
}

}  // namespace playapi
