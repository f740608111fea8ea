#pragma once
// The play state of one video window. The global context holds one record per window of every
// grid for the whole run, so a pointer to a record stays valid.

#include <cstddef>
#include <cstdint>

#include <QString>

class QWidget;

class CPlayWndInfo {
public:
    static constexpr int kTimeLineEntries = 86400;   // one entry per second of a day

    explicit CPlayWndInfo(int wndIndex);
    CPlayWndInfo(int wndIndex, int livePage);
    ~CPlayWndInfo();

    CPlayWndInfo(const CPlayWndInfo&) = delete;
    CPlayWndInfo& operator=(const CPlayWndInfo&) = delete;

    // Back to idle; keeps the window's identity (widget, index, native handle, page) and playKind.
    void Reset();
    void SetWnd(QWidget* widget, uint64_t nativeHandle);
    // Copies what a partner window needs to mirror this one; identity and window-local flags stay.
    void CopyPlayState(const CPlayWndInfo& other);
    bool IsSameVideo(const CPlayWndInfo& other) const;
    bool IsSameChannel(uint32_t deviceId, int channelNo) const;
    // Copies a whole day (kTimeLineEntries values); the buffer is allocated once between resets.
    void SetTimeLine(const uint32_t* source);
    int WndKey() const { return page * 1000 + wndIndex; }

    // How GetDevName finds a device's shown name (false for an unknown device). The data store lies
    // above this library, so the logic layer hands the lookup over at start-up.
    using DeviceNameLookup = bool (*)(uint32_t deviceId, QString& name);
    static void SetDeviceNameLookup(DeviceNameLookup lookup);
    // The shown name of the record's device; false, and `name` untouched, when there is none.
    bool GetDevName(QString& name) const;

    QWidget* wndWidget;
    int32_t wndIndex;
    uint64_t nativeWnd;
    int32_t playState;       // 0 none, 1 playing, 2 paused
    int32_t state;           // 0 idle, 1 live, 2 remote playback, 3 local playback
    int32_t wndKind;         // 1 live page, 2 alarm pop-up, 3 tour, 4 configuration preview, 5 e-map
    int32_t streamType;      // 1 main, 2 sub
    int32_t playKind;        // 0 by file, 1 by time
    bool reconnectWait;
    uint32_t devId;
    int32_t channel;
    int32_t speed;           // 1024 normal
    int32_t localFile;
    uint32_t fileSize;
    int32_t autoSwitch;
    uint32_t playId;
    uint32_t openTime;       // seconds since 1970 UTC
    uint32_t endTime;
    uint32_t beginTime;
    uint32_t seekTime;
    bool timePlayback;
    bool answered;
    bool localRecording;
    bool soundOn;
    bool audioEnabled;
    bool audioStarted;
    int32_t mouseMode;       // -1 none, 1 PTZ by mouse, 2 rectangle selection
    bool waiting;
    uint32_t alarmOpenTime;
    uint32_t alarmStayTime;  // seconds
    CPlayWndInfo* partner;
    bool ownsDecoder;
    uint32_t* timeLine;      // owned; kTimeLineEntries entries or null
    QString title;
    int32_t page;            // live page 0-3; 0 in the other tables
    uint8_t reserved[284];   // keeps the record at its fixed size of 440 bytes

private:
    void FreeTimeLine();
};

static_assert(sizeof(CPlayWndInfo) == 440, "CPlayWndInfo is 440 bytes");
static_assert(offsetof(CPlayWndInfo, wndWidget) == 0, "layout");
static_assert(offsetof(CPlayWndInfo, wndIndex) == 8, "layout");
static_assert(offsetof(CPlayWndInfo, nativeWnd) == 16, "layout");
static_assert(offsetof(CPlayWndInfo, playState) == 24, "layout");
static_assert(offsetof(CPlayWndInfo, state) == 28, "layout");
static_assert(offsetof(CPlayWndInfo, devId) == 48, "layout");
static_assert(offsetof(CPlayWndInfo, channel) == 52, "layout");
static_assert(offsetof(CPlayWndInfo, speed) == 56, "layout");
static_assert(offsetof(CPlayWndInfo, mouseMode) == 100, "layout");
static_assert(offsetof(CPlayWndInfo, partner) == 120, "layout");
static_assert(offsetof(CPlayWndInfo, timeLine) == 136, "layout");
static_assert(offsetof(CPlayWndInfo, title) == 144, "layout");
static_assert(offsetof(CPlayWndInfo, page) == 152, "layout");
