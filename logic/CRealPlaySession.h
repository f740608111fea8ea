#pragma once
// The live session of one device channel: the device's live stream fed into the decode channel of
// one play port, shown in one or more windows; stream switch, local recording, the stall check and
// the picture and sound settings of the channel.
//
// The live module drives a session from its own thread; the data callback arrives on the device
// library's thread and touches only the counter and the decode channel's input.

#include <atomic>
#include <cstdint>

#include <QDateTime>
#include <QString>

#include "logic/CLiveServices.h"

class CDecodeChannel;
class CNetSdkWrapper;

class CRealPlaySession {
public:
    static constexpr int32_t kOpenFailed = -10009;

    CRealPlaySession(uint32_t deviceId, uint32_t channel, const CLiveServices& services = CLiveServices());
    // Closes the stream when one is open.
    ~CRealPlaySession();
    CRealPlaySession(const CRealPlaySession&) = delete;
    CRealPlaySession& operator=(const CRealPlaySession&) = delete;

    // 0 opened; -10009 or the device library's error code.
    int32_t OpenVideo(uint64_t wndId, uint64_t nativeWnd, uint32_t ignored, int32_t openKind);
    // The number of windows that still show the channel; 0 once the stream is closed.
    // A window id of 0 closes every window.
    int32_t CloseVideo(uint64_t wndId, uint64_t nativeWnd, int32_t openKind);
    // Main to sub stream and back: 0, or the library's error code (the session is then closed).
    int32_t SwitchStream(int ignored, int ignored2);

    // Format 0 raw, 1 AVI, 2 MP4, 0xFFFFFFFF the current one.
    bool StartRecord(uint32_t format);
    void StopRecord();
    // The record file name: vendor, device name made safe, channel + 1, local time, extension.
    static QString MakeRecordFileName(int vendorId, const QString& deviceName, uint32_t channel, const QDateTime& when,
                                  const QString& extension);

    // 0 no change, 1 stalled, 2 resumed.
    int32_t CheckStream();

    bool AddDisplayWnd(uint64_t wndId, uint64_t nativeWnd, int kind);
    bool HasDisplayWnd(uint64_t wndId);
    int GetDisplayWndCount();
    void MoveDisplayWnd(uint64_t oldId, uint64_t oldWnd, uint64_t newId, uint64_t newWnd);
    bool SetWndWidget(uint64_t wndId, uint64_t widget);
    bool SetColor(uint32_t brightness, uint32_t contrast, uint32_t saturation, uint32_t hue);
    bool GetColor(uint32_t* brightness, uint32_t* contrast, uint32_t* saturation, uint32_t* hue);
    bool CatchPic(const char* utf8Path, int pictureFormat);
    bool SetVolume(uint32_t level);
    bool GetVolume(uint32_t* level);
    bool OpenSound(bool quiet);
    bool CloseSound();

    uint32_t DeviceId() const { return m_deviceId; }
    uint32_t Channel() const { return m_channel; }
    int64_t StreamHandle() const { return m_streamHandle; }
    uint32_t StreamType() const { return m_streamType; }
    void SetStreamType(uint32_t type) { m_streamType = type; }
    int32_t DecodeIndex() const { return m_decodeIndex; }
    bool Recording() const { return m_recording; }
    uint32_t RecordStartTime() const { return m_recordStart; }
    uint32_t RecordStopTime() const { return m_recordStop; }
    const QString& RecordFileName() const { return m_recordFile; }
    const QString& RecordFolder() const { return m_recordFolder; }
    uint32_t DataCount() const { return m_dataCounter.load(); }

private:
    static int OnLiveData(int64_t streamHandle, uint32_t dataType, const void* data, uint32_t length, uint64_t user);
    bool InputData(const void* data, uint32_t length, uint32_t dataType);
    CNetSdkWrapper* NetSdk() const;
    CDecodeChannel* Decoder() const;
    // The decode channel when its stream is open.
    CDecodeChannel* OpenDecoder() const;
    int64_t StartLiveStream(int32_t* error);
    void CloseDecoder(CDecodeChannel* decoder, int32_t openKind);
    void Reset();

    CLiveServices m_services;
    uint32_t m_deviceId;
    uint32_t m_channel;
    int64_t m_streamHandle = 0;
    uint32_t m_streamType = 0;
    int32_t m_decodeIndex = -1;
    bool m_recording = false;
    uint32_t m_recordStart = 0;
    uint32_t m_recordStop = 0;
    QString m_recordFile;
    QString m_recordFolder;
    uint32_t m_recordFormat = 0;
    int32_t m_vendorId = 0;
    int64_t m_loginHandle = 0;
    uint32_t m_connectMode = 0;
    bool m_stalled = false;
    bool m_justOpened = false;
    std::atomic<uint32_t> m_dataCounter{0};
    uint32_t m_counterAtCheck = 0;
};
