#pragma once
// The live session of one device channel: the device's live stream fed into the decode channel of
// one play port, shown in one or more windows; stream switch, local recording, the stall check,
// an instant playback of the last minutes in the same window, and the picture and sound settings
// of the channel.
//
// The live module drives a session from its own thread; the data and end callbacks arrive on the
// device library's threads and the progress thread reports the instant playback's position; those
// touch only the atomic fields, the counter and the decode channel's input.

#include <atomic>
#include <cstdint>

#include <QDateTime>
#include <QPoint>
#include <QString>

#include "logic/CLiveServices.h"
#include "logic/CPeriodicWorker.h"

class CDecodeChannel;
class CNetSdkWrapper;
class IInstantPlaybackListener;

class CRealPlaySession {
public:
    static constexpr int32_t kOpenFailed = -10009;
    static constexpr unsigned kProgressMs = 1000;

    // The progress thread runs only while an instant playback does (started with it).
    CRealPlaySession(uint32_t deviceId, uint32_t channel, const CLiveServices& services = CLiveServices());
    // Closes the stream when one is open, then ends the progress thread.
    ~CRealPlaySession();
    CRealPlaySession(const CRealPlaySession&) = delete;
    CRealPlaySession& operator=(const CRealPlaySession&) = delete;

    // 0 opened; -10009 or the device library's error code. May run on an open worker of the live
    // module while nothing else works on this session.
    int32_t OpenVideo(uint64_t wndId, uint64_t nativeWnd, uint32_t ignored, int32_t openKind);
    // After an open, on the module's thread: a P2P device's record takes the connection mode the
    // library reports.
    void NoteConnectMode();
    // The number of windows that still show the channel; 0 once the stream is closed.
    // A window id of 0 closes every window.
    int32_t CloseVideo(uint64_t wndId, uint64_t nativeWnd, int32_t openKind);
    // Main to sub stream and back: 0, or the library's error code (the session is then closed).
    int32_t SwitchStream(int ignored, int ignored2);

    // Format 0 raw, 1 AVI, 2 MP4, 0xFFFFFFFF the current one. While a recording runs, it moves on into
    // the new file without losing a picture.
    bool StartRecord(uint32_t format);
    // The stream changed codec or picture size under an AVI or MP4 recording, whose pictures from the
    // change on wait in the play library for the recording's next file.
    bool RecordWaitsForNextFile();
    void StopRecord();
    // The record file name: vendor, device name made safe, channel + 1, local time, extension.
    static QString MakeRecordFileName(int vendorId, const QString& deviceName, uint32_t channel, const QDateTime& when,
                                  const QString& extension);

    // 0 no change, 1 stalled, 2 resumed.
    int32_t CheckStream();
    // True when the play library left pictures of this stream out since the last check: the machine
    // cannot show all it is asked to.
    bool CheckPictures();

    // The live stream gives way to a playback of the last `Basic/ReplayTime` minutes in the window;
    // the handle, or 0 (a failed playback start reopens live in the window).
    int64_t StartInstantPlayback(uint64_t wndId, uint64_t nativeWnd, IInstantPlaybackListener* listener);
    // Back to live in the same window; the device library's answer to the stop. False when no
    // instant playback runs.
    bool StopInstantPlayback();
    bool PauseInstantPlayback(bool pause);
    // Restarts the playback at `perMille` of the range; always false.
    bool SeekInstantPlayback(uint32_t perMille);
    bool InstantPlayback() const { return m_instant.load() != 0; }
    uint32_t InstantStart() const { return m_instantStart.load(); }
    uint32_t InstantEnd() const { return m_instantEnd.load(); }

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
    // The play library draws the rectangle between the two window points.
    bool RectangleRegion(uint64_t wndId, QPoint from, QPoint to);
    // Digital zoom into the rectangle of window points (`wndSize`: width, height); off when not `enable`.
    bool SetDisplayRange(uint64_t window, QPoint from, QPoint to, bool enable, QPoint wndSize);
    // Analysis overlays of the configuration page; the records stay the caller's.
    bool SetPEARule(uint64_t wndId, int channel, const void* rule);
    bool SetAnalysiLine(uint64_t wndId, int channel, const void* line);
    bool SetHum(uint64_t wndId, int channel, const void* record);

    uint32_t DeviceId() const { return m_deviceId; }
    uint32_t Channel() const { return m_channel; }
    int32_t VendorId() const { return m_vendorId; }
    int64_t StreamHandle() const { return m_streamHandle.load(); }
    uint32_t StreamType() const { return m_streamType.load(); }
    void SetStreamType(uint32_t type) { m_streamType = type; }
    int32_t DecodeIndex() const { return m_decodeIndex; }
    bool Recording() const { return m_recording.load(); }
    uint32_t RecordStartTime() const { return m_recordStart; }
    uint32_t RecordStopTime() const { return m_recordStop; }
    const QString& RecordFileName() const { return m_recordFile; }
    const QString& RecordFolder() const { return m_recordFolder; }
    uint32_t DataCount() const { return m_dataCounter.load(); }

private:
    static int OnLiveData(int64_t streamHandle, uint32_t dataType, const void* data, uint32_t length, uint64_t user);
    static void OnInstantData(int64_t handle, uint32_t dataType, const uint8_t* data, uint32_t length, void* user);
    static void OnInstantEnd(int64_t handle, uint32_t total, uint32_t current, void* user);
    bool InputData(const void* data, uint32_t length, uint32_t dataType);
    // The decoder and the live stream on the slot OpenVideo took; 0 or the error code.
    int32_t OpenOnSlot(uint64_t wndId, uint64_t nativeWnd, int32_t openKind);
    int64_t StartInstantStream(int64_t loginHandle, uint32_t from, uint32_t to, uint64_t nativeWnd);
    // Frees the instant playback's port and opens live again in the saved window.
    void ReturnToLive(CDecodeChannel* decoder);
    // One turn of the progress thread.
    bool ReportProgress();
    // The play time of the decode channel in seconds since 1970; 0 when it cannot be read.
    uint32_t PlayTime() const;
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
    std::atomic<int64_t> m_streamHandle{0};
    // Atomic where other threads (the tests' too) look at the session while the module works on it.
    std::atomic<uint32_t> m_streamType{0};
    std::atomic<int32_t> m_decodeIndex{-1};
    std::atomic<bool> m_recording{false};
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
    int m_droppedAtCheck = 0;
    std::atomic<uint32_t> m_instant{0};
    std::atomic<IInstantPlaybackListener*> m_listener{nullptr};
    std::atomic<uint32_t> m_instantStart{0};
    std::atomic<uint32_t> m_instantEnd{0};
    uint64_t m_savedWndId = 0;
    uint64_t m_savedNativeWnd = 0;
    uint32_t m_savedStreamType = 0;
    // Last: it reads the fields above until the destructor stops it.
    CPeriodicWorker m_progress;
};
