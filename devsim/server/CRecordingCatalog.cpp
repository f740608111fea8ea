/*
 * Computes a device's recordings from the clock instead of storing them. Search lays files on a
 * half-hour grid counted from 1970, so repeated searches agree on each file's times and type.
 * ToRecord turns a result into the wire record and gets its size from SpanBytes, which works from
 * the looped clip that ClipOf finds. Calendar times are local time in both directions.
 */
#include "CRecordingCatalog.h"

#include <cstdio>
#include <cstring>

namespace {
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }
}

CRecordingCatalog::CRecordingCatalog(const DeviceSpec& device) : device_(device) {}

int64_t CRecordingCatalog::ToTime(const SDK_TIME& t) {
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // -1 lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

int64_t CRecordingCatalog::ToTime(const SDK_FILE_TIME& t) {
    SDK_TIME plain{t.year, t.month, t.day, t.hour, t.minute, t.second};
    return ToTime(plain);
}

SDK_FILE_TIME CRecordingCatalog::ToFileTime(int64_t seconds) {
    std::time_t value = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&value, &local);
    SDK_FILE_TIME t{};
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

std::vector<RecordingFile> CRecordingCatalog::Search(int channel, int type, int64_t from, int64_t to,
                                                     size_t limit) const {
    std::vector<RecordingFile> files;
    // recordDays 0 is a device without recordings, whatever the hour (its first slot would otherwise be
    // the current half hour, which holds a file once 20 minutes of it have passed).
    if (channel < 0 || channel >= device_.TotalChannels() || to <= from || device_.recordDays <= 0) return files;
    const int64_t now = Now();
    const int64_t first = ((now - device_.recordDays * 86400) / kFileEvery) * kFileEvery;
    // Steps back one file length before rounding down, so a file already running at `from` is not
    // missed. From 4000 gives slot 1800, whose file ends at 3000 and is skipped below; slot 3600
    // is the first to overlap.
    int64_t slot = from > first ? ((from - kFileLength) / kFileEvery) * kFileEvery : first;
    if (slot < first) slot = first;
    for (; slot < to && slot + kFileLength <= now && files.size() < limit; slot += kFileEvery) {
        // Slots 0, 1800 and 3600 are schedule files and 5400 is an alarm file, then the pattern
        // repeats.
        RecordingFile file{channel, slot, slot + kFileLength, (slot / kFileEvery) % 4 == 3 ? 2 : 1};
        if (file.end <= from) continue;
        if ((type == 1 || type == 2) && file.type != type) continue;
        files.push_back(file);
    }
    return files;
}

SDK_RECORD_FILE CRecordingCatalog::ToRecord(const RecordingFile& file) const {
    SDK_RECORD_FILE record{};
    record.channel = file.channel;
    uint64_t bytes = SpanBytes(file.channel, file.start, file.end);
    // The record's size field is a signed 32-bit number, so larger sizes are capped.
    record.fileSize = static_cast<int32_t>(bytes > 0x7FFFFFFF ? 0x7FFFFFFF : bytes);
    SDK_FILE_TIME start = ToFileTime(file.start);
    std::snprintf(record.fileName, sizeof(record.fileName), "ch%02d_%04d%02d%02d%02d%02d%02d_%d.kxr",
                  file.channel + 1, start.year, start.month, start.day, start.hour, start.minute, start.second,
                  file.type);
    record.start = start;
    record.end = ToFileTime(file.end);
    return record;
}

std::shared_ptr<const Clip> CRecordingCatalog::ClipOf(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(device_.channels.size())) return nullptr;
    const ChannelSpec& c = device_.channels[static_cast<size_t>(channel)];
    return CClipLibrary::Instance().Get(CClipLibrary::SpecOf(c, false));
}

uint64_t CRecordingCatalog::SpanBytes(int channel, int64_t from, int64_t to) const {
    auto clip = ClipOf(channel);
    if (!clip || to <= from) return 0;
    const uint64_t frames = static_cast<uint64_t>(to - from) * static_cast<uint64_t>(clip->spec.fps);
    const uint64_t perLoop = clip->frames.size();
    // Whole loops plus the first frames of the next one. With 100 frames per loop, 10 seconds at
    // 25 fps is 250 frames: two loops and prefixBytes[50].
    return (frames / perLoop) * clip->loopBytes + clip->prefixBytes[frames % perLoop];
}
