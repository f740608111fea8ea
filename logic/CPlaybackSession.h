#pragma once
// Plays back or downloads recordings of one device channel, in one of four modes: 0 a record file,
// 1 a time span, 2 download of a record file, 3 download of a time span. A playback feeds the
// device's stream into the decode channel of its playback window (port window + 75); a download
// writes a file through the device-access library. A worker thread reports progress, the end and
// download stalls to the listener.
//
// Requests come on the playback module's thread; the library's data and progress callbacks write
// the counters on its own threads, hence the atomics.

#include <atomic>
#include <cstdint>
#include <string>

#include "logic/CPeriodicWorker.h"
#include "logic/CPlaybackServices.h"
#include "logic/Series_Play_Info_t.h"
#include "logic/Time_Play_Info_t.h"

class CDecodeChannel;
class CNetSdkWrapper;
class IPlaybackListener;
struct DEVICE_INFO;

class CPlaybackSession {
public:
    static constexpr uint64_t kNoDevice = ~uint64_t(0);
    static constexpr uint32_t kFinished = 10000;
    static constexpr uint32_t kStallSeconds = 30;
    static constexpr int kWindowPortBase = 75;
    // The worker's turn: progress is reported once a second of `now`, so a tenth of a second is soon
    // enough and keeps nine windows' workers from waking the machine 1,800 times a second.
    static constexpr unsigned kTurnMs = 100;

    CPlaybackSession(IPlaybackListener* listener, const CPlaybackServices& services);
    ~CPlaybackSession();
    CPlaybackSession(const CPlaybackSession&) = delete;
    CPlaybackSession& operator=(const CPlaybackSession&) = delete;

    bool SetSavePath(const std::string& utf8Path, bool ignored);
    // The library handle; 0 on failure; kNoDevice when the device record is missing.
    uint64_t StartFile(bool download, const Series_Play_Info_t& info, bool byTime, uint32_t startPerMille);
    uint64_t StartTime(bool download, const Time_Play_Info_t& info);
    bool SeekFile(uint32_t perMille, const Series_Play_Info_t& info, bool restart);
    bool SeekTime(uint32_t ignored, const Time_Play_Info_t& info, bool restart);
    bool Pause();
    bool SetSpeed(uint32_t command, uint32_t value);
    bool Freeze(const Time_Play_Info_t& info, uint32_t code);
    bool Stop();
    // 0 no change, 1 stalled since the last check, 2 flowing again.
    int CheckDataFlow();

    // The library's callbacks; `user` is the session.
    static void ProgressCallback(int64_t handle, uint32_t total, uint32_t current, void* user);
    static void DataCallback(int64_t handle, uint32_t dataType, const uint8_t* data, uint32_t length, void* user);

    uint32_t Mode() const { return m_mode; }
    uint32_t PlayId() const { return m_playId; }
    uint64_t Handle() const { return m_handle; }
    uint32_t DeviceId() const { return m_deviceId; }
    uint32_t Channel() const { return m_channel; }
    uint32_t Total() const { return m_total.load(); }
    uint32_t Current() const { return m_current.load(); }
    int32_t Window() const { return m_window; }
    bool Paused() const { return m_paused; }
    bool ShowPicture() const { return m_showPicture; }
    void SetShowPicture(bool show) { m_showPicture = show; }
    const std::string& SavePath() const { return m_savePath; }
    // Data blocks received, and those the decode channel refused.
    uint32_t DataCount() const { return m_dataCounter.load(); }
    uint32_t RefusedCount() const { return m_refused.load(); }

    // One turn of the worker loop at `now`: true when it reported and may run again at once.
    bool WorkerTurn(uint32_t now);

private:
    void Reset();
    void StartWorker();
    void StopWorker();
    uint32_t Now() const;
    CNetSdkWrapper* NetSdk() const;
    CDecodeChannel* WindowChannel(int32_t window) const;
    bool OpenWindowStream(CDecodeChannel* channel, const Series_Play_Info_t& info);
    bool OpenWindowStream(CDecodeChannel* channel, QWidget* widget, uint64_t nativeWnd);
    void CloseWindowStream(CDecodeChannel* channel);
    uint64_t StartFileDownload(DEVICE_INFO* device, const RECORD_FILE_INFO& record, bool byTime);
    uint64_t StartFilePlayback(DEVICE_INFO* device, const Series_Play_Info_t& info, const RECORD_FILE_INFO& record,
                               bool byTime, uint32_t startPerMille);
    // Keeps a started playback's handle, window and range; a zero handle closes the stream again.
    uint64_t PlaybackStarted(int64_t handle, CDecodeChannel* channel, int32_t window, uint32_t rangeStart,
                             uint32_t rangeEnd);
    std::string SystemPath() const;
    uint32_t StreamType() const;
    // The decode channel's play time in seconds since 1970; 0 when it has none.
    uint32_t PlayTime() const;
    // The progress value to report, or false.
    bool PlaybackProgress(uint32_t now, uint32_t* value);
    void CheckDownloadStall(uint32_t now);
    void Report(int32_t event, uint32_t value);

    uint32_t m_mode = 0;
    IPlaybackListener* m_listener;
    uint32_t m_playId = 0;
    std::atomic<uint64_t> m_handle{0};
    bool m_download = false;
    std::atomic<uint32_t> m_deviceId{0};   // read by the module's sweep thread
    std::atomic<uint32_t> m_channel{0};
    int32_t m_window = -1;
    std::atomic<bool> m_paused{false};
    std::string m_savePath;
    std::atomic<uint32_t> m_total{0};
    std::atomic<uint32_t> m_current{0};
    uint32_t m_vendorId = 2;
    bool m_byTime = false;
    std::atomic<bool> m_stallMarked{false};
    std::atomic<uint32_t> m_lastPerMille{0};
    uint32_t m_lastReportTime = 0;
    uint32_t m_rangeStart = 0;
    uint32_t m_rangeEnd = 0;
    std::atomic<uint32_t> m_lastActivity{0};
    bool m_endReported = false;
    bool m_showPicture = false;
    bool m_stalled = false;
    std::atomic<uint32_t> m_dataCounter{0};
    std::atomic<uint32_t> m_refused{0};
    uint32_t m_counterAtLastCheck = 0;
    std::atomic<CDecodeChannel*> m_decodeChannel{nullptr};
    CPlaybackServices m_services;
    CPeriodicWorker m_worker;
};
