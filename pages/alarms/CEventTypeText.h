#pragma once
// Translation keys of the alarm types as the event list names them; empty for a type it does not name.

class CEventTypeText {
public:
    static const char* Key(int alarmType);
};
