#pragma once
// The events that log-record messages carry: each takes a new event record of the global context
// (type, device, channel and time from the message) and goes into the log database of the data
// store: an alarm event into the alarm log, an operation event of type 10 into the operation log
// with its description. The pages hear of an event by its id.

#include <cstdint>

#include <QString>

#include "app/Inner_Msg_t.h"

class CEventLogWriter {
public:
    static constexpr uint8_t kOperationType = 10;

    // The new event's id.
    static uint32_t WriteAlarm(const Inner_Msg_t& msg);
    // The new event's id; other types than 10 are given an id and written nowhere.
    static uint32_t WriteOperation(const Inner_Msg_t& msg);
    // An operation event's text: the first text field.
    static QString Description(const Inner_Msg_t& msg);
};
