/*
 * Splits a moment into its local weekday and second of the day, then searches that day's sections
 * of the configuration.
 */
#include "CArmingSchedule.h"

#include <QDateTime>

#include "store/AlarmLinkConfig.h"

int CArmingSchedule::DayIndex(time_t moment)
{
    const int iso = QDateTime::fromSecsSinceEpoch(qint64(moment)).date().dayOfWeek();
    // Qt counts Monday as 1 to Sunday as 7, so only Sunday has to move.
    return iso == 7 ? 0 : iso;
}

bool CArmingSchedule::IsArmed(const AlarmLinkConfig& config, time_t moment)
{
    const QTime time = QDateTime::fromSecsSinceEpoch(qint64(moment)).time();
    // 08:30:00 gives 30600, the same unit as Begin() and End().
    const int second = time.hour() * 3600 + time.minute() * 60 + time.second();
    for (const ALARM_TIME_SECTION& section : config.Schedule[DayIndex(moment)]) {
        if (section.Begin() == section.End())
            break;
        if (section.Begin() <= second && second <= section.End())
            return true;
    }
    return false;
}
