#pragma once
// One download of the download list: by file (the records of fileList) or by time (the range of
// startTime and endTime), with the state of its progress.

#include <cstdint>
#include <vector>

#include <QString>

#include "store/RecordFileInfo.h"
#include "store/RecordQueryCond.h"

struct DownloadTask {
    enum State { kWaiting = 0, kDownloading = 1, kPaused = 2, kCompleted = 3, kFailed = 4 };
    enum Kind { kByFile = 2, kByTime = 3 };

    bool bFromRecords = false;
    RECORD_QUERY_COND queryCond{};
    int32_t devID = 0;
    int32_t channelNo = 0;
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    uint32_t nSize = 0;
    int32_t nPlayKind = 0;
    uint32_t lPlayID = 0;
    std::vector<RECORD_FILE_INFO> fileList;
    int32_t nState = kWaiting;
    QString strFilePath;
};
