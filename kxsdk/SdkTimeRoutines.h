#pragma once
// Conversions between 32-bit time values (seconds since 1970, UTC) and the network library's
// date-time records, and the calendar rules the device dates need.

#include <cstdint>

#include "devsim/netsdk/NetSdkRecords.h"

namespace kxsdk {

// Local date and time of the value.
void TimeToSdkTime(SDK_TIME* destination, uint32_t timeValue);
// As above; the two reserved words keep what they held.
void TimeToSdkFileTime(SDK_FILE_TIME* destination, uint32_t timeValue);
// Device date-time fields read as local time.
uint32_t SdkTimeToTime(const SDK_TIME& source);
uint32_t SdkFileTimeToTime(const SDK_FILE_TIME& source);

bool IsLeapYear(int32_t year);
// date[0..2] = year, month, day; converted in place from the Solar Hijri calendar.
void SolarHijriToGregorian(int32_t* date);

}  // namespace kxsdk
