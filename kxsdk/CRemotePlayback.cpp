/*
 * Translates the client's record descriptions and time spans into the network library's structures
 * and starts, steers or stops playbacks and downloads with them. The by-file calls build their
 * structure in DeviceFileOf, the by-time calls in SpanCondition; each is a local passed by
 * address. Pause, speed and seek all end in Control with a ControlCode. The object stores nothing
 * but the reference to the library's call table, so the caller must keep each returned handle and
 * pass it back to the control and stop calls.
 */
#include "kxsdk/CRemotePlayback.h"

#include "kxsdk/SdkTimeRoutines.h"

#include <cstring>

namespace kxsdk {

namespace {

enum ControlCode { kPause = 0, kResume = 1, kSeek = 2, kFaster = 3, kSlower = 4 };
constexpr uint32_t kNotGiven = 0xFFFFFFFFu;
constexpr uint32_t kFasterCommand = 1;

// The client hands its callbacks through as they are; their signatures are the network library's.
NetSdkProgressCallback ProgressOf(void* callback)
{
    return reinterpret_cast<NetSdkProgressCallback>(callback);
}

NetSdkPlaybackDataCallback DataOf(void* callback)
{
    return reinterpret_cast<NetSdkPlaybackDataCallback>(callback);
}

void* UserPointer(uint64_t user)
{
    return reinterpret_cast<void*>(uintptr_t(user));
}

SDK_TIME_COND SpanCondition(uint32_t channel, int32_t recordType, int32_t streamWord, uint32_t start, uint32_t end)
{
    SDK_TIME_COND condition{};
    condition.channel = int32_t(channel);
    condition.recordType = recordType;
    condition.streamWord = streamWord;
    TimeToSdkTime(&condition.start, start);
    TimeToSdkTime(&condition.end, end);
    return condition;
}

}  // namespace

SDK_RECORD_FILE CRemotePlayback::DeviceFileOf(const RECORD_FILE_INFO& record, bool forDownload)
{
    SDK_RECORD_FILE file{};
    file.channel = record.channelNo;
    file.fileSize = record.fileSize;
    if (forDownload) {
        // Copies the whole field, including whatever follows the text's end, so no terminator is
        // added when the path fills all of it.
        std::memcpy(file.fileName, record.filePath, sizeof file.fileName);
    } else {
        // The length stops one short of the field and the structure starts zeroed, so the text
        // stays terminated: a path filling all 108 bytes is cut to 107 and the last byte remains
        // 0.
        const size_t length = strnlen(record.filePath, sizeof file.fileName - 1);
        std::memcpy(file.fileName, record.filePath, length);
    }
    TimeToSdkFileTime(&file.start, record.startTime);
    TimeToSdkFileTime(&file.end, record.endTime);
    return file;
}

int64_t CRemotePlayback::PlayFile(int64_t loginHandle, const RECORD_FILE_INFO& record, void* progress, void* data,
                                  uint64_t user) const
{
    const SDK_RECORD_FILE file = DeviceFileOf(record, false);
    return m_api.playbackByFile(loginHandle, &file, ProgressOf(progress),
                                DataOf(data),
                                UserPointer(user));
}

int64_t CRemotePlayback::DownloadFile(int64_t loginHandle, const RECORD_FILE_INFO& record, const char* localPath,
                                      void* progress, uint64_t user) const
{
    const SDK_RECORD_FILE file = DeviceFileOf(record, true);
    return m_api.downloadByFile(loginHandle, &file, localPath,
                                ProgressOf(progress), UserPointer(user));
}

int64_t CRemotePlayback::PlayTime(int64_t loginHandle, uint32_t channel, uint32_t start, uint32_t end,
                                  void* progress, void* data, uint64_t user, uint32_t streamWord) const
{
    // A playback selects by stream word and leaves the record type 0; DownloadTime does the
    // reverse.
    const SDK_TIME_COND condition = SpanCondition(channel, 0, int32_t(streamWord), start, end);
    // The library takes a separate user pointer for each callback, so the same value goes in
    // twice.
    return m_api.playbackByTime(loginHandle, &condition,
                                DataOf(data),
                                UserPointer(user), ProgressOf(progress),
                                UserPointer(user));
}

int64_t CRemotePlayback::DownloadTime(int64_t loginHandle, uint32_t channel, uint32_t start, uint32_t end,
                                      uint32_t recordType, const char* localPath, uint8_t flag, void* progress,
                                      uint64_t user, uint32_t last) const
{
    const SDK_TIME_COND condition = SpanCondition(channel, int32_t(recordType), 0, start, end);
    return m_api.downloadByTime(loginHandle, &condition, localPath, flag,
                                ProgressOf(progress), UserPointer(user), last);
}

bool CRemotePlayback::Control(int64_t playbackHandle, int code, uint32_t value) const
{
    // Just the low byte of the result counts: 1 is success, but 0x100 would read as failure.
    return uint8_t(m_api.playbackControl(playbackHandle, code, int(value))) != 0;
}

bool CRemotePlayback::Pause(int64_t playbackHandle, bool pause) const
{
    return Control(playbackHandle, pause ? kPause : kResume, 0);
}

bool CRemotePlayback::ChangeSpeed(int64_t playbackHandle, uint32_t command, uint32_t value) const
{
    // Command 1 speeds up; any other value, 0 included, slows down.
    return Control(playbackHandle, command == kFasterCommand ? kFaster : kSlower, value);
}

bool CRemotePlayback::Seek(int64_t playbackHandle, uint32_t position, uint32_t time) const
{
    if (time == kNotGiven)
        return Control(playbackHandle, kSeek, position);
    if (position == kNotGiven)
        return Control(playbackHandle, kSeek, time);
    // With both a position and a time given the target is ambiguous, so nothing is sent.
    return false;
}

bool CRemotePlayback::StopPlayback(int64_t playbackHandle) const
{
    // Here the full result must be positive, so a negative code is a failure, whereas Control's
    // byte test would take -1 for success.
    return m_api.stopPlayback(playbackHandle) > 0;
}

bool CRemotePlayback::StopDownload(int64_t downloadHandle) const
{
    return m_api.stopDownload(downloadHandle) > 0;
}

}  // namespace kxsdk
