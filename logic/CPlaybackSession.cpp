/*
 * Runs one playback or download through a vendor's network library and reports its progress to a
 * listener. A start call looks the device up, opens the window's decode channel if there is a
 * picture to show, begins the transfer and keeps its handle. From then on the library's callbacks
 * bring data and progress in, while worker turns read the play position and look for stalls. A
 * handle of 0 means nothing is running, and seek, pause, speed and freeze then refuse. Stop ends
 * the worker before the transfer and clears the state, so the session can be started again.
 */
#include "logic/CPlaybackSession.h"

#include <cstring>
#include <ctime>

#include "app/toolFuction.h"
#include "logic/CDecodeChannel.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CPlaybackStore.h"
#include "logic/IPlaybackListener.h"
#include "store/DeviceInfo.h"

namespace {

// An end mark that arrives in place of the current count in ProgressCallback, so it has to be
// tested before any division by the total.
constexpr uint32_t kTransferEnd = 0xFFFFFFFFu;
constexpr uint32_t kTransferFailed = 0xFFFFFFFEu;   // a download that broke off before its total
constexpr uint32_t kNotGiven = 0xFFFFFFFFu;
constexpr int kPathBufferSize = 256;
constexpr uint32_t kFreezeCommand = 180;
constexpr size_t kFreezeRecordSize = 188;

// Holds the reference a device lookup added until the scope ends.
class DeviceRef {
public:
    explicit DeviceRef(DEVICE_INFO* device) : m_device(device) {}
    ~DeviceRef()
    {
        if (m_device)
            m_device->Release();
    }
    // A copy would release the same reference twice.
    DeviceRef(const DeviceRef&) = delete;
    DeviceRef& operator=(const DeviceRef&) = delete;
    DEVICE_INFO* get() const { return m_device; }
    DEVICE_INFO* operator->() const { return m_device; }
    explicit operator bool() const { return m_device != nullptr; }

private:
    DEVICE_INFO* m_device;
};

// Turns a per mille position into a byte offset: 250 of a 1,000,000 byte file gives 0.25 *
// 1,000,000 = 250,000.
uint32_t BytePosition(uint32_t perMille, int32_t fileSize)
{
    const float fraction = float(perMille) / 1000.0f;
    return uint32_t(fraction * float(fileSize));
}

// Writes a time as local calendar fields into a 28 byte block: year, month and day at 0, hour and
// minute at 16, second at 24. Bytes 12 to 15 are skipped and keep what the caller put there, which
// is zero in Freeze.
void PutLocalTime(uint8_t* record, size_t offset, uint32_t time)
{
    const time_t value = time_t(time);
    struct tm parts {};
    localtime_r(&value, &parts);
    const int32_t fields[6] = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, 0, parts.tm_hour, parts.tm_min};
    std::memcpy(record + offset, fields, 3 * sizeof(int32_t));
    std::memcpy(record + offset + 16, &fields[4], 2 * sizeof(int32_t));
    const int32_t second = parts.tm_sec;
    std::memcpy(record + offset + 24, &second, sizeof second);
}

}  // namespace

// The worker's function captures this object, so the worker must be stopped before the object
// goes. The result of a turn is dropped and the worker is given true each time, whether or not
// something was reported.
CPlaybackSession::CPlaybackSession(IPlaybackListener* listener, const CPlaybackServices& services)
    : m_listener(listener), m_services(services), m_worker(kTurnMs, [this] {
          WorkerTurn(Now());
          return true;
      })
{
    Reset();
}

CPlaybackSession::~CPlaybackSession()
{
    // Stop ends the worker only when there is a handle and a library, so it is ended here first in
    // either case; its turns use the members.
    StopWorker();
    Stop();
}

// Puts the session back to idle. The save path, the listener and the data flow counters are not
// touched. Callers that need an old value after Stop must copy it first, as SeekFile does with
// m_byTime.
void CPlaybackSession::Reset()
{
    m_mode = 0;
    m_handle = 0;
    m_total = 0;
    m_current = 0;
    m_deviceId = 0;
    m_channel = 0;
    m_playId = 0;
    m_rangeStart = 0;
    m_rangeEnd = 0;
    m_lastActivity = 0;
    m_lastPerMille = 0;
    m_lastReportTime = 0;
    m_download = false;
    m_paused = false;
    m_byTime = false;
    m_stallMarked = false;
    m_endReported = false;
    m_showPicture = false;
    m_window = -1;
    m_vendorId = 2;
    m_decodeChannel = nullptr;
}

// Keeps the path as UTF-8: the library gets a converted copy from SystemPath when a download
// starts, while Stop hands this form to the viewer. It must be set before the start call to have
// an effect on the download.
bool CPlaybackSession::SetSavePath(const std::string& utf8Path, bool)
{
    m_savePath = utf8Path;
    return true;
}

CNetSdkWrapper* CPlaybackSession::NetSdk() const
{
    return m_services.netSdk ? m_services.netSdk(int(m_vendorId)) : nullptr;
}

CDecodeChannel* CPlaybackSession::WindowChannel(int32_t window) const
{
    return m_services.channel ? m_services.channel(window + kWindowPortBase) : nullptr;
}

uint32_t CPlaybackSession::StreamType() const
{
    return m_services.store ? m_services.store->streamType : 0;
}

std::string CPlaybackSession::SystemPath() const
{
    char converted[kPathBufferSize] = {};
    toolFuction::Utf8ToAnsi(m_savePath.c_str(), converted);
    converted[kPathBufferSize - 1] = '\0';
    return converted;
}

// Opens the stream and starts drawing, in that order. If drawing fails the stream is closed again,
// so after false the caller has no stream to close.
bool CPlaybackSession::OpenWindowStream(CDecodeChannel* channel, QWidget* widget, uint64_t nativeWnd)
{
    channel->AddDisplayWnd(uint64_t(reinterpret_cast<uintptr_t>(widget)), nativeWnd, 0);
    if (!channel->OpenStream(0, int(m_vendorId), false))
        return false;
    if (!channel->StartPlay(nativeWnd)) {
        channel->CloseStream(0);
        return false;
    }
    return true;
}

bool CPlaybackSession::OpenWindowStream(CDecodeChannel* channel, const Series_Play_Info_t& info)
{
    return OpenWindowStream(channel, info.wndWidget, info.nativeWnd);
}

void CPlaybackSession::CloseWindowStream(CDecodeChannel* channel)
{
    channel->StopPlay(0, false);
    channel->CloseStream(0);
}

// Answers the library's handle, 0 when the start failed, or kNoDevice when the device record is
// not found. As kNoDevice is not 0, callers have to test for both. m_mode tells the four kinds
// apart: 0 plays a file, 1 plays by time, 2 downloads a file and 3 downloads by time.
uint64_t CPlaybackSession::StartFile(bool download, const Series_Play_Info_t& info, bool byTime, uint32_t startPerMille)
{
    m_download = download;
    m_mode = 0;
    DeviceRef device(m_services.findDevice ? m_services.findDevice(info.devId) : nullptr);
    if (!device)
        return kNoDevice;
    m_byTime = byTime;
    m_deviceId = info.devId;
    m_channel = info.channel;
    m_playId = info.playId;
    // NetSdk picks the library by this member, so it has to be set before the first NetSdk call
    // below.
    m_vendorId = uint32_t(device->DevFac);
    if (!NetSdk())
        return 0;
    const RECORD_FILE_INFO* chosen = info.CurrentRecord();
    if (download) {
        m_mode = 2;
        if (!chosen)
            return 0;
        return StartFileDownload(device.get(), *chosen, byTime);
    }
    return StartFilePlayback(device.get(), info, chosen ? *chosen : RECORD_FILE_INFO{}, byTime, startPerMille);
}

uint64_t CPlaybackSession::StartFileDownload(DEVICE_INFO* device, const RECORD_FILE_INFO& chosen, bool byTime)
{
    RECORD_FILE_INFO record = chosen;
    CNetSdkWrapper* net = NetSdk();
    int64_t handle = 0;
    if (!byTime) {
        const std::string path = SystemPath();
        handle = net->DownLoadByRecordFile(device->LoginHandleNow(), m_channel, &record, path.c_str(),
                                           reinterpret_cast<void*>(&CPlaybackSession::ProgressCallback),
                                           uint64_t(reinterpret_cast<uintptr_t>(this)));
    } else {
        // Its data is not decoded: a download by time of a file only counts its progress.
        handle = net->PlaybackByTime(device->LoginHandleNow(), m_channel, record.startTime, record.endTime,
                                     reinterpret_cast<void*>(&CPlaybackSession::ProgressCallback),
                                     reinterpret_cast<void*>(&CPlaybackSession::DataCallback),
                                     uint64_t(reinterpret_cast<uintptr_t>(this)), StreamType(), StreamType());
    }
    // A failed download leaves m_handle at its earlier value and starts no worker; no decode
    // channel was opened, so there is none to close.
    if (handle != 0) {
        m_handle = uint64_t(handle);
        StartWorker();
    }
    return uint64_t(handle);
}

uint64_t CPlaybackSession::StartFilePlayback(DEVICE_INFO* device, const Series_Play_Info_t& info,
                                             const RECORD_FILE_INFO& chosen, bool byTime, uint32_t startPerMille)
{
    CDecodeChannel* channel = WindowChannel(int32_t(info.window));
    if (!channel || !OpenWindowStream(channel, info))
        return 0;
    // Without a chosen record there is nothing to play, and the stream opened just above is closed
    // again.
    if (!info.CurrentRecord()) {
        CloseWindowStream(channel);
        Reset();
        return 0;
    }
    // Set before the library is asked to play, because data may arrive before that call returns
    // and DataCallback drops data while there is no channel.
    m_decodeChannel = channel;
    RECORD_FILE_INFO record = chosen;
    CNetSdkWrapper* net = NetSdk();
    const uint64_t user = uint64_t(reinterpret_cast<uintptr_t>(this));
    void* progress = reinterpret_cast<void*>(&CPlaybackSession::ProgressCallback);
    void* data = reinterpret_cast<void*>(&CPlaybackSession::DataCallback);
    int64_t handle = 0;
    if (!byTime) {
        handle = net->PlaybackByRecordFile(device->LoginHandleNow(), m_channel, &record, progress, data, user);
        // The file is opened at its start and then moved to the wanted byte. If the move is
        // refused the playback is stopped and counts as not started, so it never runs from a wrong
        // place.
        if (handle != 0 &&
            !net->SeekPlayBack(handle, BytePosition(startPerMille, record.fileSize), kNotGiven, 0, 0)) {
            net->StopPlayback(handle, 0, 0);
            handle = 0;
        }
    } else {
        // The start moves into the record by the per mille share: a record from 1000 to 4600 at
        // 500 starts at 1000 + 3600 * 0.5 = 2800. With an end not after the start there is no span
        // to divide, and the start stays as it is.
        uint32_t playStart = record.startTime;
        if (record.endTime > record.startTime) {
            const float fraction = float(startPerMille) / 1000.0f;
            playStart += uint32_t(float(record.endTime - record.startTime) * fraction);
        }
        handle = net->PlaybackByTime(device->LoginHandleNow(), m_channel, playStart, record.endTime, progress, data, user,
                                     uint32_t(info.nativeWnd), StreamType());
    }
    // The range is the whole record and not the moved start, so progress after a seek still counts
    // from the record's beginning.
    return PlaybackStarted(handle, channel, int32_t(info.window), record.startTime, record.endTime);
}

// The common end of both playback starts. On a handle of 0 it closes the window's stream and
// resets; otherwise it keeps the range that PlaybackProgress measures against and starts the
// worker.
uint64_t CPlaybackSession::PlaybackStarted(int64_t handle, CDecodeChannel* channel, int32_t window,
                                           uint32_t rangeStart, uint32_t rangeEnd)
{
    if (handle == 0) {
        CloseWindowStream(channel);
        Reset();
        return 0;
    }
    m_handle = uint64_t(handle);
    m_window = window;
    m_rangeStart = rangeStart;
    m_rangeEnd = rangeEnd;
    StartWorker();
    return uint64_t(handle);
}

// Answers like StartFile. A download covers dayStart to end, while a playback starts at begin but
// keeps dayStart as the start of its range.
uint64_t CPlaybackSession::StartTime(bool download, const Time_Play_Info_t& info)
{
    m_download = download;
    DeviceRef device(m_services.findDevice ? m_services.findDevice(info.devId) : nullptr);
    if (!device)
        return kNoDevice;
    m_mode = 1;
    m_deviceId = info.devId;
    m_channel = info.channel;
    m_playId = info.playId;
    m_vendorId = uint32_t(device->DevFac);
    CNetSdkWrapper* net = NetSdk();
    if (!net)
        return 0;
    const uint64_t user = uint64_t(reinterpret_cast<uintptr_t>(this));
    void* progress = reinterpret_cast<void*>(&CPlaybackSession::ProgressCallback);
    if (download) {
        m_mode = 3;
        const std::string path = SystemPath();
        const int32_t format = m_services.recordFormat ? m_services.recordFormat() : 0;
        const int64_t handle = net->DownLoadByTime(device->LoginHandleNow(), m_channel, info.dayStart, info.end, 0,
                                                   path.c_str(), false, progress, user, uint32_t(format));
        if (handle != 0) {
            m_handle = uint64_t(handle);
            StartWorker();
        }
        return uint64_t(handle);
    }
    CDecodeChannel* channel = WindowChannel(int32_t(info.window));
    if (!channel || !OpenWindowStream(channel, info.wndWidget, info.nativeWnd))
        return 0;
    m_decodeChannel = channel;
    const int64_t handle = net->PlaybackByTime(device->LoginHandleNow(), m_channel, info.begin, info.end, progress,
                                               reinterpret_cast<void*>(&CPlaybackSession::DataCallback), user,
                                               uint32_t(info.nativeWnd), StreamType());
    return PlaybackStarted(handle, channel, int32_t(info.window), info.dayStart, info.end);
}

bool CPlaybackSession::SeekFile(uint32_t perMille, const Series_Play_Info_t& info, bool restart)
{
    if (m_handle == 0)
        return false;
    if (restart) {
        // Stop resets m_byTime, so it is copied first; otherwise a file played by time would
        // restart as a file played by record.
        const bool byTime = m_byTime;
        Stop();
        const uint64_t handle = StartFile(false, info, byTime, perMille);
        return handle != 0 && handle != kNoDevice;
    }
    DeviceRef device(m_services.findDevice ? m_services.findDevice(info.devId) : nullptr);
    CNetSdkWrapper* net = NetSdk();
    const RECORD_FILE_INFO* record = info.CurrentRecord();
    if (!device || !net || !record)
        return false;
    return net->SeekPlayBack(int64_t(m_handle.load()), BytePosition(perMille, record->fileSize), kNotGiven, 0, 0);
}

bool CPlaybackSession::SeekTime(uint32_t, const Time_Play_Info_t& info, bool restart)
{
    if (m_handle == 0)
        return false;
    if (restart) {
        Stop();
        const uint64_t handle = StartTime(false, info);
        return handle != 0 && handle != kNoDevice;
    }
    DeviceRef device(m_services.findDevice ? m_services.findDevice(info.devId) : nullptr);
    CNetSdkWrapper* net = NetSdk();
    if (!device || !net)
        return false;
    // The position is a time here, where SeekFile passes a byte offset in the same place.
    return net->SeekPlayBack(int64_t(m_handle.load()), info.begin, kNotGiven, 0, 0);
}

// Toggles between paused and running. m_paused changes only once the library has agreed, so a
// refused call leaves the next one asking for the same thing. For a playback with a channel the
// picture is paused too, and the answer is then the channel's.
bool CPlaybackSession::Pause()
{
    CNetSdkWrapper* net = NetSdk();
    if (m_handle == 0 || !net)
        return false;
    const bool pause = !m_paused;
    const bool paused = net->PausePlayback(int64_t(m_handle.load()), 0, 0, pause ? 1 : 0);
    if (paused)
        m_paused = pause;
    CDecodeChannel* channel = m_decodeChannel;
    if (m_download || !paused || !channel)
        return paused;
    return channel->PlayPause(0, pause);
}

bool CPlaybackSession::SetSpeed(uint32_t command, uint32_t value)
{
    CNetSdkWrapper* net = NetSdk();
    if (m_handle == 0 || !net)
        return false;
    return net->PlaybackControl(int64_t(m_handle.load()), command, value, 0);
}

bool CPlaybackSession::Freeze(const Time_Play_Info_t& info, uint32_t code)
{
    if (m_handle == 0)
        return false;
    DeviceRef device(m_services.findDevice ? m_services.findDevice(info.devId) : nullptr);
    if (!device)
        return false;
    // The record starts with the code, and everything not written stays zero. The two times take
    // bytes 116 to 143 and 148 to 175, which fits the 188 bytes.
    uint8_t record[kFreezeRecordSize] = {};
    std::memcpy(record, &code, sizeof code);
    PutLocalTime(record, 116, info.begin);
    PutLocalTime(record, 148, info.end);
    CNetSdkWrapper* net = NetSdk();
    if (!net)
        return false;
    return net->SetDevConfig(device->LoginHandleNow(), kFreezeCommand, 1, record, 0, 0);
}

// Can be called when nothing runs: it then only resets, and the answer is true either way.
bool CPlaybackSession::Stop()
{
    CNetSdkWrapper* net = NetSdk();
    if (m_handle != 0 && net) {
        // The worker goes first, so no turn reads the play position or reports while the transfer
        // and the stream are being closed.
        StopWorker();
        const int64_t handle = int64_t(m_handle.load());
        if (m_download) {
            net->StopDownLoad(handle, 0, 0);
            // The file that was written, never a name of the working folder.
            if (m_showPicture && !m_savePath.empty() && m_services.openFile)
                m_services.openFile(m_savePath);
        } else {
            // The library is told to stop before the stream it feeds is closed.
            net->StopPlayback(handle, 0, 0);
            if (CDecodeChannel* channel = m_decodeChannel)
                CloseWindowStream(channel);
        }
    }
    Reset();
    return true;
}

// Answers 1 when data has stopped since the last check, 2 when it has come back and 0 when nothing
// changed. With 5 as the last count and data flowing, counts of 5, 5 and 7 give 1, 0 and 2. It
// compares two calls, so the caller's interval decides how long a gap counts as a stop.
int CPlaybackSession::CheckDataFlow()
{
    const uint32_t counter = m_dataCounter;
    int change = 0;
    if (m_stalled) {
        if (counter != m_counterAtLastCheck) {
            m_stalled = false;
            change = 2;
        }
    } else if (counter == m_counterAtLastCheck) {
        m_stalled = true;
        change = 1;
    }
    m_counterAtLastCheck = counter;
    return change;
}

// Every block counts as activity, also for a download, whose data goes no further. For a playback
// the block goes to the decode channel, and blocks it does not take are counted in m_refused.
void CPlaybackSession::DataCallback(int64_t, uint32_t dataType, const uint8_t* data, uint32_t length, void* user)
{
    auto* session = static_cast<CPlaybackSession*>(user);
    const uint32_t now = session->Now();
    session->m_lastActivity = now;
    session->m_stallMarked = false;
    ++session->m_dataCounter;
    CDecodeChannel* channel = session->m_decodeChannel;
    if (session->m_download || !channel || !channel->StreamOpen)
        return;
    if (!channel->InputData(0, data, int(length), int(dataType)))
        ++session->m_refused;
}

void CPlaybackSession::ProgressCallback(int64_t, uint32_t total, uint32_t current, void* user)
{
    auto* session = static_cast<CPlaybackSession*>(user);
    if (!session->m_listener)
        return;
    if (current == kTransferFailed) {
        // Nothing more comes: the download is reported stalled now and never as finished.
        session->m_lastActivity = 0;
        // The exchange sets the mark and tells whether it was already set, so this and
        // CheckDownloadStall report one stall only once between them.
        if (session->m_download && !session->m_stallMarked.exchange(true))
            session->Report(IPlaybackListener::kEventStalled, 0);
        return;
    }
    const uint32_t now = session->Now();
    session->m_lastActivity = now;
    session->m_stallMarked = false;
    session->m_total = total;
    session->m_current = current;
    uint32_t value = 0;
    if (current == kTransferEnd) {
        value = kFinished;
        session->m_current = total;
        // Zero switches the stall check off, as a finished download receives nothing more.
        session->m_lastActivity = 0;
    } else if (total != 0) {
        // Per mille of the total: 50 of 200 gives 250. A total of 0 leaves the value at 0.
        value = uint32_t(double(current) / double(total) * 1000.0);
    }
    // A playback reports only its end from here; its running position comes from WorkerTurn, which
    // asks the decoder what is on screen instead of what has been received.
    if (session->m_download || value == kFinished) {
        session->m_lastPerMille = value;
        session->Report(IPlaybackListener::kEventProgress, value);
    }
}

void CPlaybackSession::Report(int32_t event, uint32_t value)
{
    if (m_listener)
        m_listener->OnPlaybackEvent(event, this, value);
}

// The decoder's current picture time in seconds since 1970, or 0 when there is none. A year before
// 1971 or a zero month or day counts as no time yet.
uint32_t CPlaybackSession::PlayTime() const
{
    CDecodeChannel* channel = m_decodeChannel;
    if (!channel)
        return 0;
    int32_t parts[6] = {};
    int returned = 0;
    if (!channel->QueryInfo(0, 1, parts, int(sizeof parts), &returned))
        return 0;
    if (parts[0] < 1971 || parts[1] == 0 || parts[2] == 0)
        return 0;
    struct tm local {};
    local.tm_year = parts[0] - 1900;
    local.tm_mon = parts[1] - 1;
    local.tm_mday = parts[2];
    local.tm_hour = parts[3];
    local.tm_min = parts[4];
    local.tm_sec = parts[5];
    // Lets mktime work out whether daylight saving applies, since the decoder gives only the local
    // clock time.
    local.tm_isdst = -1;
    const time_t value = mktime(&local);
    return value < 0 ? 0 : uint32_t(value);
}

bool CPlaybackSession::PlaybackProgress(uint32_t now, uint32_t* value)
{
    CDecodeChannel* channel = m_decodeChannel;
    if (!channel || !channel->StreamOpen || m_rangeStart == 0 || m_rangeEnd == 0 || m_rangeEnd <= m_rangeStart)
        return false;
    const uint32_t playTime = PlayTime();
    if (playTime == 0)
        return false;
    const uint32_t idle = now - m_lastActivity;
    // The last pictures may never reach the exact end, so silence decides: more than 6 seconds
    // without data within 3 seconds of the end, or more than 10 anywhere. With an end at 4600, a
    // play time of 4597 and 7 idle seconds count as ended.
    const bool ended = (playTime + 3 >= m_rangeEnd && idle > 6) || idle > 10;
    uint32_t reading = 0;
    uint32_t finished = 0;
    // A file is read in per mille of its range: from 1000 to 4600, a play time of 1900 gives 900 *
    // 1000 / 3600 = 250. The product is 64 bit so that a long range cannot overflow it.
    if (m_mode == 0) {
        finished = kFinished;
        if (playTime <= m_rangeStart)
            reading = 0;
        else if (playTime >= m_rangeEnd)
            reading = kFinished;
        else
            reading = ended ? kFinished
                            : uint32_t(uint64_t(playTime - m_rangeStart) * 1000 / (m_rangeEnd - m_rangeStart));
    } else if (m_mode == 1) {
        // Playback by time reports the clock time itself and not a share, so its final reading is
        // the end of the range.
        finished = m_rangeEnd;
        reading = ended ? m_rangeEnd : playTime;
    } else {
        return false;
    }
    // The final reading is passed on once; m_endReported holds later ones back until Reset.
    if (reading == finished) {
        if (m_endReported)
            return false;
        m_endReported = true;
    }
    *value = reading;
    return true;
}

void CPlaybackSession::CheckDownloadStall(uint32_t now)
{
    // Copied once, because the callbacks may change it between the test for zero and the
    // subtraction. Zero means that no data is awaited: nothing has come yet, or the transfer is
    // over.
    const uint32_t lastActivity = m_lastActivity;
    if (!m_download || lastActivity == 0 || m_total == 0 || now - lastActivity < kStallSeconds)
        return;
    // Reported once per stall: new data or progress clears the mark.
    if (m_stallMarked.exchange(true))
        return;
    Report(IPlaybackListener::kEventStalled, 0);
}

bool CPlaybackSession::WorkerTurn(uint32_t now)
{
    if (m_handle == 0 || !m_listener)
        return false;
    // The clock counts whole seconds, so a playback reports at most once in each, however often
    // the worker turns.
    if (now - m_lastReportTime < 1)
        return false;
    CheckDownloadStall(now);
    // Downloads report through ProgressCallback, and a paused playback gets no data, which
    // PlaybackProgress would take for the end.
    if (m_download || m_paused)
        return false;
    uint32_t value = 0;
    if (!PlaybackProgress(now, &value))
        return false;
    Report(IPlaybackListener::kEventProgress, value);
    m_lastReportTime = now;
    return true;
}

uint32_t CPlaybackSession::Now() const
{
    return m_services.now ? m_services.now() : uint32_t(time(nullptr));
}

void CPlaybackSession::StartWorker()
{
    m_worker.Start();
}

void CPlaybackSession::StopWorker()
{
    m_worker.Stop();
}
