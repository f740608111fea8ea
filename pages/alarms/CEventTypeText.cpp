/*
 * Maps an alarm type to its key by array position, so the order is fixed: 4 gives Event.DiskFul,
 * 11 gives Event.Face, and 9, 10, -1 and 19 give an empty string.
 */
#include "CEventTypeText.h"

const char* CEventTypeText::Key(int alarmType)
{
    static const char* const keys[] = {
        "Event.AlarmSensor", "Event.Motion", "Event.Shelter", "Event.Lost", "Event.DiskFul",
        "Event.DiskError", "Event.SoundDetect", "Event.Disconnect", "Event.Analyze", "", "",
        "Event.Face", "Event.Human", "Event.Car", "Event.Flame", "Event.Ebike", "Event.Helmet",
        "Event.Loiter", "Event.License"};
    if (alarmType < 0 || alarmType >= int(sizeof(keys) / sizeof(keys[0])))
        return "";
    return keys[alarmType];
}
