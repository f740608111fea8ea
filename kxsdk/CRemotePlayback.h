#pragma once
// Playback and download of device recordings, by file and by time span, and the control of a
// running playback, over the network library.

#include "kxsdk/CNetSdkApi.h"
#include "store/RecordFileInfo.h"

#include <cstdint>

namespace kxsdk {

class CRemotePlayback {
public:
    explicit CRemotePlayback(const CNetSdkApi& api) : m_api(api) {}

    // The device's file record of a client record; a playback takes the path as a text of at most
    // 107 characters, a download its first 108 bytes as they stand.
    static SDK_RECORD_FILE DeviceFileOf(const RECORD_FILE_INFO& record, bool forDownload);

    int64_t PlayFile(int64_t loginHandle, const RECORD_FILE_INFO& record, void* progress, void* data,
                     uint64_t user) const;
    int64_t DownloadFile(int64_t loginHandle, const RECORD_FILE_INFO& record, const char* localPath, void* progress,
                         uint64_t user) const;
    int64_t PlayTime(int64_t loginHandle, uint32_t channel, uint32_t start, uint32_t end, void* progress, void* data,
                     uint64_t user, uint32_t streamWord) const;
    int64_t DownloadTime(int64_t loginHandle, uint32_t channel, uint32_t start, uint32_t end, uint32_t recordType,
                         const char* localPath, uint8_t flag, void* progress, uint64_t user, uint32_t last) const;

    bool Pause(int64_t playbackHandle, bool pause) const;
    bool ChangeSpeed(int64_t playbackHandle, uint32_t command, uint32_t value) const;
    // Exactly one of the two is given; the other is -1.
    bool Seek(int64_t playbackHandle, uint32_t position, uint32_t time) const;
    bool StopPlayback(int64_t playbackHandle) const;
    bool StopDownload(int64_t downloadHandle) const;

private:
    bool Control(int64_t playbackHandle, int code, uint32_t value) const;

    const CNetSdkApi& m_api;
};

}  // namespace kxsdk
