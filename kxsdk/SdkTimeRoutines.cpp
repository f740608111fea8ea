/*
 * Converts between 32-bit UTC seconds and the device's local date-time records, and turns Solar
 * Hijri dates into Gregorian ones. Both directions of the time conversion go through the C
 * library's local-time functions, so results depend on the time zone of the process. The file-time
 * variants share the same field handling, and the calendar conversion stands apart from the rest.
 */
#include "kxsdk/SdkTimeRoutines.h"

#include <ctime>

namespace kxsdk {

namespace {

bool LocalFields(uint32_t timeValue, std::tm* fields)
{
    const std::time_t seconds = std::time_t(timeValue);
    return localtime_r(&seconds, fields) != nullptr;
}

// SDK_TIME and SDK_FILE_TIME name their fields alike.
template <typename SdkTime>
void LocalTimeTo(SdkTime* destination, uint32_t timeValue)
{
    std::tm fields{};
    // On a null destination or a failed conversion nothing is written, so the caller's record
    // keeps its old contents.
    if (!destination || !LocalFields(timeValue, &fields))
        return;
    destination->year = fields.tm_year + 1900;
    destination->month = fields.tm_mon + 1;
    destination->day = fields.tm_mday;
    destination->hour = fields.tm_hour;
    destination->minute = fields.tm_min;
    destination->second = fields.tm_sec;
}

}  // namespace

void TimeToSdkTime(SDK_TIME* destination, uint32_t timeValue)
{
    LocalTimeTo(destination, timeValue);
}

void TimeToSdkFileTime(SDK_FILE_TIME* destination, uint32_t timeValue)
{
    LocalTimeTo(destination, timeValue);
}

uint32_t SdkFileTimeToTime(const SDK_FILE_TIME& source)
{
    return SdkTimeToTime(SDK_TIME{source.year, source.month, source.day, source.hour, source.minute, source.second});
}

uint32_t SdkTimeToTime(const SDK_TIME& source)
{
    std::tm fields{};
    fields.tm_year = source.year - 1900;
    fields.tm_mon = source.month - 1;
    fields.tm_mday = source.day;
    fields.tm_hour = source.hour;
    fields.tm_min = source.minute;
    fields.tm_sec = source.second;
    // Lets mktime decide whether daylight saving applies; a fixed 0 would shift summer times by an
    // hour in zones that use it.
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    // Both a failed conversion, reported as -1, and a date before 1970 come back as 0.
    return seconds < 0 ? 0u : uint32_t(seconds);
}

bool IsLeapYear(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void SolarHijriToGregorian(int32_t* date)
{
    if (!date)
        return;
    const int32_t year = date[0], month = date[1], day = date[2];
    // Years above 1998 are taken as already Gregorian and, like an all-zero date, stay unchanged.
    if (year > 1998 || (year == 0 && month == 0 && day == 0))
        return;
    const int32_t gregorianYear = year + 621;
    // Days of the Hijri year that still fall in March: 1399 starts on 20 March 2020, a leap year,
    // leaving 12, while 1400 starts on 21 March 2021, leaving 11.
    const int32_t marchDays = IsLeapYear(gregorianYear) ? 12 : 11;
    // April of the Gregorian year to March of the next.
    int32_t lengths[12] = {30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 28, 31};
    if (IsLeapYear(gregorianYear + 1))
        lengths[10] = 29;
    // The first six months have 31 days, 186 in all, and the later ones count 30 each.
    int32_t dayOfYear = month <= 6 ? (month - 1) * 31 + day : (month - 7) * 30 + day + 186;
    if (dayOfYear <= marchDays) {
        date[0] = gregorianYear;
        date[1] = 3;
        date[2] = dayOfYear + 31 - marchDays;
        return;
    }
    dayOfYear -= marchDays;
    int index = 0;
    // For 1399/10/12 the day of year is 288, less 12 is 276; April to December take 275, leaving
    // day 1 at index 9, which is 1 January 2021. The index bound keeps an oversized day inside the
    // table.
    while (index < 11 && dayOfYear > lengths[index]) {
        dayOfYear -= lengths[index];
        ++index;
    }
    date[0] = index < 9 ? gregorianYear : gregorianYear + 1;
    date[1] = index < 9 ? index + 4 : index - 8;
    date[2] = dayOfYear;
}

}  // namespace kxsdk
