#pragma once
// One recording or picture, on the local disk or on a device.

#include <cstddef>
#include <cstdint>

struct RECORD_FILE_INFO {
    int32_t devID;
    uint8_t bLocal;          // 1: a file of the local index
    uint8_t bPicture;
    uint8_t recordType;
    uint8_t channelNo;
    uint32_t reserved;
    uint32_t startTime;      // seconds since 1970-01-01 00:00 UTC
    uint32_t endTime;
    char filePath[256];      // UTF-8
    int32_t fileSize;        // KiB for local files
    char ip[272];
};
static_assert(sizeof(RECORD_FILE_INFO) == 552, "RECORD_FILE_INFO is 552 bytes");
static_assert(offsetof(RECORD_FILE_INFO, startTime) == 12, "RECORD_FILE_INFO layout");
static_assert(offsetof(RECORD_FILE_INFO, filePath) == 20, "RECORD_FILE_INFO layout");
static_assert(offsetof(RECORD_FILE_INFO, fileSize) == 276, "RECORD_FILE_INFO layout");
static_assert(offsetof(RECORD_FILE_INFO, ip) == 280, "RECORD_FILE_INFO layout");
