#pragma once
// The record search condition that the playback page builds (304 bytes). The local index reads the
// picture flag, device, channel, time window, record type and row limit.

#include <cstddef>
#include <cstdint>

struct RECORD_QUERY_COND {
    uint8_t bPicture;
    uint8_t reserved1[7];
    uint64_t LoginHandle;
    int32_t devID;
    int32_t channelNo;
    uint32_t startTime;
    uint32_t endTime;
    int32_t recordType;      // 4 manual recording
    int32_t maxRows;
    uint8_t reserved40[260];
    uint32_t streamType;
};
static_assert(sizeof(RECORD_QUERY_COND) == 304, "RECORD_QUERY_COND is 304 bytes");
static_assert(offsetof(RECORD_QUERY_COND, devID) == 16, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, startTime) == 24, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, recordType) == 32, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, maxRows) == 36, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, streamType) == 300, "RECORD_QUERY_COND layout");
