/*
 * Keeps one window's play state in plain fields, without locking of its own. Construction sets the
 * window's identity and leaves the rest to Reset, which also returns a used record to idle. The
 * time line is the one buffer a record owns, and device names come through a lookup shared by all
 * records.
 */
#include "app/CPlayWndInfo.h"

#include <atomic>
#include <cstring>

namespace {
// Atomic because one thread may install the lookup while another reads it; while it is null,
// GetDevName returns false.
std::atomic<CPlayWndInfo::DeviceNameLookup> g_deviceNameLookup{nullptr};
}  // namespace

CPlayWndInfo::CPlayWndInfo(int index) : CPlayWndInfo(index, 0) {}

CPlayWndInfo::CPlayWndInfo(int index, int livePage)
{
    wndWidget = nullptr;
    wndIndex = index;
    nativeWnd = 0;
    playKind = 0;
    // Must be null before Reset runs, which passes it to delete[].
    timeLine = nullptr;
    page = livePage;
    std::memset(reserved, 0, sizeof(reserved));
    Reset();
}

CPlayWndInfo::~CPlayWndInfo()
{
    FreeTimeLine();
}

void CPlayWndInfo::FreeTimeLine()
{
    delete[] timeLine;
    // Clearing the pointer makes a second call harmless and lets SetTimeLine allocate again.
    timeLine = nullptr;
}

void CPlayWndInfo::Reset()
{
    playState = 0;
    state = 0;
    wndKind = 0;
    streamType = 0;
    devId = 0;
    channel = 0;
    localFile = 0;
    fileSize = 0;
    autoSwitch = 0;
    playId = 0;
    openTime = 0;
    endTime = 0;
    beginTime = 0;
    seekTime = 0;
    alarmOpenTime = 0;
    alarmStayTime = 0;
    reconnectWait = false;
    timePlayback = false;
    answered = false;
    localRecording = false;
    soundOn = false;
    audioEnabled = false;
    audioStarted = false;
    waiting = false;
    ownsDecoder = false;
    speed = 1024;
    mouseMode = -1;
    // Only forgotten, not deleted: the record does not own its partner.
    partner = nullptr;
    FreeTimeLine();
    title.clear();
}

void CPlayWndInfo::SetWnd(QWidget* widget, uint64_t nativeHandle)
{
    wndWidget = widget;
    nativeWnd = nativeHandle;
}

// The time line is left out, as copying its pointer would make two records delete one buffer. Also
// left alone are partner, playKind, autoSwitch, seekTime, soundOn, mouseMode, waiting and
// ownsDecoder.
void CPlayWndInfo::CopyPlayState(const CPlayWndInfo& other)
{
    playState = other.playState;
    state = other.state;
    wndKind = other.wndKind;
    streamType = other.streamType;
    reconnectWait = other.reconnectWait;
    devId = other.devId;
    channel = other.channel;
    speed = other.speed;
    localFile = other.localFile;
    fileSize = other.fileSize;
    playId = other.playId;
    openTime = other.openTime;
    endTime = other.endTime;
    beginTime = other.beginTime;
    timePlayback = other.timePlayback;
    answered = other.answered;
    alarmOpenTime = other.alarmOpenTime;
    alarmStayTime = other.alarmStayTime;
    audioEnabled = other.audioEnabled;
    localRecording = other.localRecording;
    audioStarted = other.audioStarted;
    title = other.title;
}

bool CPlayWndInfo::IsSameVideo(const CPlayWndInfo& other) const
{
    // Main and sub stream of one channel count as different videos. Two reset records compare
    // equal, as all three fields are 0.
    return streamType == other.streamType && devId == other.devId && channel == other.channel;
}

bool CPlayWndInfo::IsSameChannel(uint32_t deviceId, int channelNo) const
{
    return devId == deviceId && channel == channelNo;
}

void CPlayWndInfo::SetTimeLine(const uint32_t* source)
{
    if (!source)
        return;
    if (!timeLine)
        timeLine = new uint32_t[kTimeLineEntries];
    // The source must hold all 86400 entries, 345600 bytes; a shorter array would be read past its
    // end.
    std::memcpy(timeLine, source, sizeof(uint32_t) * kTimeLineEntries);
}

void CPlayWndInfo::SetDeviceNameLookup(DeviceNameLookup lookup)
{
    g_deviceNameLookup = lookup;
}

bool CPlayWndInfo::GetDevName(QString& name) const
{
    // Loaded once, so the null check and the call use the same pointer.
    const DeviceNameLookup lookup = g_deviceNameLookup;
    return lookup && lookup(devId, name);
}
