#pragma once
// One planned channel recorded into MP4 files: the device's live stream goes into a play port of
// the playback wrapper, which writes the file; a finished file goes into the local record index as
// a time recording, so the playback page's local search finds it.

#include <QString>

#include <atomic>
#include <cstdint>

#include "store/DeviceInfo.h"

class CRecordIndexDB;

class CChannelRecorder {
public:
    // The index's record type of a time recording.
    static constexpr uint8_t kTimeRecordType = 3;

    CChannelRecorder(const DEVICE_INFO& device, int channelNo, uint32_t playPort);
    ~CChannelRecorder();
    CChannelRecorder(const CChannelRecorder&) = delete;
    CChannelRecorder& operator=(const CChannelRecorder&) = delete;

    enum class Failure { None, File, Stream };
    // Opens a new file in `folder` and the device's stream; on failure nothing is left open, `error`
    // says why and `code` holds the library's error of a stream that did not open.
    Failure Start(int64_t loginHandle, const QString& folder, QString* error, int* code);
    // Closes the stream and the file and indexes the file; nothing when not recording.
    void Stop(CRecordIndexDB& index);
    bool Recording() const { return m_stream != 0; }
    uint32_t StartTime() const { return m_startTime; }
    int DeviceId() const { return m_device.ID; }
    int ChannelNo() const { return m_channelNo; }
    QString FilePath() const { return m_path; }

    // The file name: vendor, device, channel from 1 and the local start time, as the client names its own.
    static QString FileName(const QString& deviceName, int channelNo, const class QDateTime& start);

private:
    static int OnLiveData(int64_t stream, uint32_t kind, const void* data, uint32_t length, uint64_t user);

    DEVICE_INFO m_device;
    int m_channelNo;
    uint32_t m_playPort;
    int64_t m_stream = 0;
    std::atomic<bool> m_open{false};
    QString m_path;
    uint32_t m_startTime = 0;
};
