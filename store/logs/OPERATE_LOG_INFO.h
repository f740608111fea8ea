#pragma once
// One operation-log entry: the event record whose time is the entry's time, and its text.

#include "app/EVENT_INFO.h"

#include <cstddef>

struct OPERATE_LOG_INFO {
    EVENT_INFO* pEvent;
    char text[256];   // UTF-8, zero-terminated
};

static_assert(offsetof(OPERATE_LOG_INFO, pEvent) == 0, "OPERATE_LOG_INFO layout");
static_assert(offsetof(OPERATE_LOG_INFO, text) == 8, "OPERATE_LOG_INFO layout");
static_assert(sizeof(OPERATE_LOG_INFO) == 264, "OPERATE_LOG_INFO layout");
