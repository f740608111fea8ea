#pragma once
// The condition of an alarm-log search.

#include <QString>

#include <cstdint>

struct LOG_QUERY_COND {
    QString user;            // table owner; empty: the current user
    int devId = 0;           // 0: every device
    int channel = -1;        // -1: every channel
    int alarmType = 0;       // 20: every type
    int64_t begin = 0;       // seconds, included
    int64_t end = 0;         // seconds, excluded
    int limit = 100;         // most rows returned
};
