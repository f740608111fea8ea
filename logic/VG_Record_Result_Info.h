#pragma once
// A record search result set: all records found so far for one query.

#include <cstdint>

#include "store/RecordFileInfo.h"

struct VG_Record_Result_Info {
    int32_t count;               // all records found so far
    int32_t pageCount;           // records added by the latest answer
    RECORD_FILE_INFO* records;   // count entries, allocated with new[]
    int32_t dialogValue1;
    int32_t dialogValue2;
};
static_assert(sizeof(VG_Record_Result_Info) == 24, "VG_Record_Result_Info is 24 bytes");
