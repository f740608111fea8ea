#pragma once
// The record search condition that the playback page builds (304 bytes). The local index reads the
// picture flag, device, channel, time window, record type and row limit.

#include <cstddef>
#include <cstdint>

struct RECORD_QUERY_COND {
    uint8_t bPicture;
    uint8_t bDevFlag;        // the device's login flag; no search reads it
    uint8_t reserved2[2];
    uint32_t nQueryID;       // the id the playback store keeps the condition and its result under
    uint64_t LoginHandle;
    int32_t devID;
    int32_t channelNo;
    uint32_t startTime;
    uint32_t endTime;
    int32_t recordType;      // 4 manual recording
    int32_t maxRows;
    int32_t nSource;         // 0 a device search, 1 a search of the local index
    char ip[256];            // the device's address, NUL-terminated
    uint32_t streamType;
};
static_assert(sizeof(RECORD_QUERY_COND) == 304, "RECORD_QUERY_COND is 304 bytes");
static_assert(offsetof(RECORD_QUERY_COND, devID) == 16, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, startTime) == 24, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, recordType) == 32, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, maxRows) == 36, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, streamType) == 300, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, nQueryID) == 4, "RECORD_QUERY_COND layout");
static_assert(offsetof(RECORD_QUERY_COND, nSource) == 40, "RECORD_QUERY_COND layout");
