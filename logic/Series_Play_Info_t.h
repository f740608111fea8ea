#pragma once
// A playback or download of one or more record files, played one after the other in one window.
// Copies are deep: each copy owns its own record list.

#include <cstdint>
#include <vector>

#include "store/RecordFileInfo.h"

class QWidget;

struct Series_Play_Info_t {
    uint32_t local = 0;          // 1: files on the local disk
    uint32_t playId = 0;
    uint32_t devId = 0;
    uint32_t channel = 0;
    uint32_t window = 0;         // playback window 0-8
    QWidget* wndWidget = nullptr;
    uint64_t nativeWnd = 0;
    int32_t fileIndex = 0;       // the file that plays now
    int32_t playSdk = 0;         // play library of a local file's decode channel
    std::vector<RECORD_FILE_INFO> records;
    uint8_t openWhenDownloaded = 0;
    uint8_t picture = 0;

    // The record of the current file, or null when the index lies outside the list.
    const RECORD_FILE_INFO* CurrentRecord() const
    {
        if (fileIndex < 0 || size_t(fileIndex) >= records.size())
            return nullptr;
        return &records[size_t(fileIndex)];
    }
};
