#pragma once
// The synthetic recordings of a device: per channel one file every half hour over the last days,
// 20 minutes long; every fourth an alarm recording. A file's bytes are its channel's main-stream
// clip looped over the file's time span, so its size is known without making it.

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "CClipLibrary.h"
#include "DeviceSpec.h"
#include "NetSdkRecords.h"

struct RecordingFile {
    int channel;
    int64_t start;   // seconds since 1970
    int64_t end;
    int type;        // 1 schedule, 2 alarm
};

class CRecordingCatalog {
public:
    explicit CRecordingCatalog(const DeviceSpec& device);
    // Files overlapping [from, to) of the channel and type (0 or anything but 1 and 2: all), at
    // most `limit`, in time order.
    std::vector<RecordingFile> Search(int channel, int type, int64_t from, int64_t to, size_t limit) const;
    SDK_RECORD_FILE ToRecord(const RecordingFile& file) const;
    // KXFR bytes of a span of recording (frames of the channel's main clip at its frame rate).
    uint64_t SpanBytes(int channel, int64_t from, int64_t to) const;
    std::shared_ptr<const Clip> ClipOf(int channel) const;

    static int64_t ToTime(const SDK_TIME& t);
    static int64_t ToTime(const SDK_FILE_TIME& t);
    static SDK_FILE_TIME ToFileTime(int64_t seconds);

    static constexpr int64_t kFileEvery = 1800;
    static constexpr int64_t kFileLength = 1200;

private:
    const DeviceSpec device_;
};
