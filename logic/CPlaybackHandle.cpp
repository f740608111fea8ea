/*
 * Plays and downloads recordings for a fixed set of windows. Remote recordings are steered by
 * request messages sent through the page link, while local files are opened directly on the
 * window's decode channel. A play id ties it together: the description goes into the store under
 * that id, the window record carries the same id, and the answer is matched to both by it. The
 * description therefore has to be stored before the open request is sent. Window records change as
 * soon as a request goes out, and a refused open resets them again. When a local file ends, the
 * work is queued to the GUI thread, which then starts the next file of the series.
 */
#include "logic/CPlaybackHandle.h"

#include <cstring>
#include <ctime>

#include <QDateTime>
#include <QFile>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CPlayWndInfo.h"
#include "app/CQueuedCall.h"
#include "app/ResultTexts.h"
#include "logic/CDecodeChannel.h"
#include "logic/CPlaybackStore.h"
#include "logic/IPlaybackPageLink.h"
#include "logic/LogicMsgIds.h"
#include "store/DeviceInfo.h"
#include "store/users/MenuRights.h"

namespace {

// Open and stop requests carry this in param2. The answer handlers read it back from the request
// to tell windows from downloads, and file descriptions from time descriptions in the store.
enum Kind : int32_t { kFilePlay = 0, kTimePlay = 1, kFileDownload = 2, kTimeDownload = 3 };
enum WndState : int32_t { kIdle = 0, kRemote = 2, kLocal = 3 };
enum PlayState : int32_t { kPlaying = 1, kPaused = 2 };

// Speeds are powers of two around 1024, three doublings up to 8192 and three halvings down to 128,
// so ChangeSpeed reaches both limits exactly.
constexpr int32_t kNormalSpeed = 1024;
constexpr int32_t kFastest = 8192;
constexpr int32_t kSlowest = 128;
constexpr int kSecondsPerDay = 86400;
constexpr int kCloudIdConnection = 3;
constexpr int kAudioVendor = 15;
constexpr int32_t kBusyChannel = -10;
constexpr int32_t kFreezeButton = 25;
constexpr int32_t kFreezeReleaseButton = 26;
constexpr int kRegionPlayNumber = 3;

// The record type is the index, so a file tagged [R], type 3, is drawn with 0xFF00FF00.
const uint32_t kTypeColours[8] = {0xFFFFF100, 0xFF33A3DC, 0xFF0000FF, 0xFF00FF00,
                                  0xFFFF0000, 0xFF9041FF, 0xFF00FFFF, 0xFFFF46FF};
// Records of a type the table does not know are drawn like manual ones.
constexpr uint32_t kUnknownTypeColour = 0xFFFF0000;

CPlaybackHandle* g_instance = nullptr;
// Kept outside the instance so that a page set before the first GetInstance call is still picked
// up when the instance is built.
IPlaybackPageLink* g_pageLink = nullptr;

// The defaults stand for a device that was not found: with zero camera channels, no channel number
// from 0 up passes the audio test in the playback methods.
struct DeviceFacts {
    bool found = false;
    int32_t cameraChannels = 0;
    bool byTime = true;
    bool cloudId = false;
    int32_t vendorId = 0;
};

// Copies the needed fields and then releases the device, so callers never hold the pointer. Any
// new field must be read before the Release call.
DeviceFacts FactsOf(const CPlaybackServices& services, uint32_t deviceId)
{
    DeviceFacts facts;
    DEVICE_INFO* device = services.findDevice ? services.findDevice(deviceId) : nullptr;
    if (!device)
        return facts;
    facts.found = true;
    facts.cameraChannels = device->LoginInfo12;
    facts.cloudId = device->bIp == kCloudIdConnection;
    facts.byTime = !(facts.cloudId && device->LoginInfo32 == 0);
    facts.vendorId = device->DevFac;
    device->Release();
    return facts;
}

// Works in local time and leaves the broken-down date in parts for the day comparison. 01:02:03
// gives 3600 + 120 + 3 = 3723.
int SecondOfDay(uint32_t time, struct tm* parts)
{
    const time_t value = time_t(time);
    localtime_r(&value, parts);
    return parts->tm_hour * 3600 + parts->tm_min * 60 + parts->tm_sec;
}

bool DayNoLater(const struct tm& a, const struct tm& b)
{
    return a.tm_year <= b.tm_year && a.tm_mon <= b.tm_mon && a.tm_mday <= b.tm_mday;
}

// Copies at most one byte less than the field holds. The closing zero comes from Request clearing
// the whole message, so this must only be used on a message built there.
void PutPath(Inner_Msg_t& msg, const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    std::strncpy(msg.text1, utf8.constData(), sizeof msg.text1 - 1);
}

}  // namespace

// Builds the instance on first use. The callbacks ask the global objects again on each call, so a
// change of active window, talk device or rights is seen at once.
CPlaybackHandle* CPlaybackHandle::GetInstance()
{
    if (!g_instance) {
        Context context;
        context.page = g_pageLink;
        context.wndInfo = [](int wnd) { return CGlobalContext::GetInstance()->GetPlaybackWndInfo(wnd); };
        context.nextSequence = [] { return uint32_t(CGlobalContext::GetInstance()->NextSequence()); };
        context.activeWnd = [] { return int(CGlobalContext::GetInstance()->ActivePlaybackWnd); };
        context.talkDevice = [] { return uint32_t(CGlobalContext::GetInstance()->TalkDevice); };
        context.translate = [](const char* key) { return CInitLanguage::GetInstance()->GetString(key); };
        context.resultText = [](const Inner_Msg_t& answer) { return toolFuction::GetMsgResultText(answer); };
        // The right is looked up by a text key: device 7, channel 2 is asked for as "7:2".
        context.mayPlay = [](uint32_t devId, uint32_t channel) {
            return CGlobalContext::GetInstance()->HasChannelRight(QStringLiteral("%1:%2").arg(devId).arg(channel),
                                                                  MenuRights::kPlayback);
        };
        g_instance = new CPlaybackHandle(CPlaybackServices::Program(), context);
    }
    return g_instance;
}

void CPlaybackHandle::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

// Updates both the stored pointer and a live instance, since the instance works with its own copy
// in m_context.
void CPlaybackHandle::SetPageLink(IPlaybackPageLink* page)
{
    g_pageLink = page;
    if (g_instance)
        g_instance->m_context.page = page;
}

CPlaybackHandle::CPlaybackHandle(const CPlaybackServices& services, const Context& context)
    : m_services(services), m_context(context)
{
}

// Record types and the time line ------------------------------------------------------------

int CPlaybackHandle::GetRecordType(const QString& fileName)
{
    // Looks for the first three-character tag such as [M], which gives 4. The bound i + 2 keeps
    // the closing bracket inside the name, so names shorter than three characters end at -1.
    for (int i = 0; i + 2 < fileName.size(); ++i) {
        if (fileName[i] != '[' || fileName[i + 2] != ']')
            continue;
        switch (fileName[i + 1].toLatin1()) {
        case 'R': return 3;
        case 'M': return 4;
        case 'A': return 1;
        case 'D': return 2;
        case 'I': return 5;
        case 'H': return 0;
        case 'P':
        case 'V': return 6;
        case 'Y':
        case 'E':
        case 'T': return 7;
        // An unknown letter ends the search at the first tag; later tags are not tried.
        // FillTimeLine then falls back to the type stored in the record.
        default: return -1;
        }
    }
    return -1;
}

// The caller must supply one entry for each of the 86400 seconds of a day. Records are painted in
// list order, so where two overlap the later one in the list shows.
void CPlaybackHandle::FillTimeLine(uint32_t* timeLine, const VG_Record_Result_Info& result)
{
    for (int i = 0; i < result.count && result.records; ++i) {
        const RECORD_FILE_INFO& record = result.records[i];
        // The length is capped at 256, so a path that fills its field without a closing zero is
        // not read further.
        int type = GetRecordType(QString::fromUtf8(record.filePath, int(strnlen(record.filePath, 256))));
        if (type < 0)
            type = record.recordType;
        const uint32_t colour = type >= 0 && type < 8 ? kTypeColours[type] : kUnknownTypeColour;
        struct tm start {}, end {};
        const int first = SecondOfDay(record.startTime, &start);
        int last = SecondOfDay(record.endTime, &end);
        // A record that runs past midnight fills the day to its last second.
        if (!DayNoLater(end, start))
            last = kSecondsPerDay;
        // The end second is left out: a record from 00:00:10 to 00:00:13 colours entries 10, 11
        // and 12. The second condition keeps the write inside the array.
        for (int second = first; second < last && second < kSecondsPerDay; ++second)
            timeLine[second] = colour;
    }
}

// Helpers -----------------------------------------------------------------------------------

CPlayWndInfo* CPlaybackHandle::Wnd(int wnd) const
{
    // A number outside the range gives null, and callers count on that: FinishLocalFile passes a
    // computed index without checking it first.
    return wnd >= 0 && wnd < kWindows && m_context.wndInfo ? m_context.wndInfo(wnd) : nullptr;
}

// Decode channels are numbered from kPortBase, so window 0 uses channel kPortBase. FinishLocalFile
// does the reverse subtraction.
CDecodeChannel* CPlaybackHandle::Channel(int wnd) const
{
    return wnd >= 0 && wnd < kWindows && m_services.channel ? m_services.channel(wnd + kPortBase) : nullptr;
}

// Two linked windows can share one decoder. The window that does not own it must act on its
// partner's channel, or pause, capture and clip recording would reach the wrong one.
CDecodeChannel* CPlaybackHandle::SharedChannel(const CPlayWndInfo* record) const
{
    if (record->partner && !record->ownsDecoder)
        return Channel(record->partner->wndIndex);
    return Channel(record->wndIndex);
}

// A null record counts as not playing, which lets callers pass the result of Wnd straight in. A
// paused window still counts as playing.
bool CPlaybackHandle::IsPlaying(const CPlayWndInfo* record) const
{
    return record && (record->state == kRemote || record->state == kLocal);
}

// Clears the whole message first, so fields a caller does not set reach the receiver as zero. The
// answer handlers depend on this, for example when they read value1 as "no next play".
Inner_Msg_t CPlaybackHandle::Request(uint32_t msgId, uint32_t playId, int32_t kind) const
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = msgId;
    msg.msgKind = MsgKind_Request;
    msg.param1 = int32_t(playId);
    msg.param2 = kind;
    return msg;
}

// Packs in what OnStopPlaybackAck will need, because the window record may be reset or reused by
// the time the answer arrives. A missing partner is written as -1, since 0 is a real window
// number.
Inner_Msg_t CPlaybackHandle::StopRequest(uint32_t playId, int32_t kind, const CPlayWndInfo& record,
                                         uint32_t nextPlayId, bool keep) const
{
    Inner_Msg_t msg = Request(MSG_STOP_PLAYBACK, playId, kind);
    msg.param3 = keep ? 1 : 0;
    msg.param4 = record.partner ? record.partner->wndIndex : -1;
    msg.value1 = int32_t(nextPlayId);
    msg.value2 = record.wndIndex;
    return msg;
}

// Without a page the request is dropped silently, and callers are not told.
void CPlaybackHandle::Send(Inner_Msg_t& msg)
{
    if (m_context.page)
        m_context.page->SendLogicMsg(&msg);
}

uint32_t CPlaybackHandle::NewPlayId()
{
    return m_context.nextSequence ? m_context.nextSequence() : 0;
}

QString CPlaybackHandle::Text(const char* key) const
{
    return m_context.translate ? m_context.translate(key) : QString::fromUtf8(key);
}

// The partner is reached through the record, so it is reset first, while that link is still
// untouched.
void CPlaybackHandle::ResetBoth(CPlayWndInfo* record)
{
    if (record->partner)
        record->partner->Reset();
    record->Reset();
}

// Resets only windows that still show the given play. If the user has started something else there
// in the meantime, the ids differ and the newer play is left alone.
void CPlaybackHandle::ResetWndAndPartner(CPlayWndInfo* record, uint32_t playId)
{
    if (record->playId != playId)
        return;
    if (record->partner && record->partner->playId == playId)
        record->partner->Reset();
    record->Reset();
}

void CPlaybackHandle::ShowWndReady(int wnd)
{
    if (!m_context.page)
        return;
    m_context.page->EnableRefreshWnd(wnd, false);
    m_context.page->SetToolBtnEnable(true, true);
}

void CPlaybackHandle::EmitIfActive(int wnd)
{
    if (m_context.activeWnd && m_context.activeWnd() == wnd)
        emit sig_activeWnd(wnd);
}

// Must run again after each change of fileIndex, as it copies from whichever file is current. When
// there is no current file the old values stay.
void CPlaybackHandle::FillFromCurrentFile(CPlayWndInfo* record, const Series_Play_Info_t& info)
{
    const RECORD_FILE_INFO* file = info.CurrentRecord();
    if (!file)
        return;
    record->fileSize = uint32_t(file->fileSize);
    record->localFile = file->bLocal;
    record->openTime = file->startTime;
    record->beginTime = file->startTime;
    record->endTime = file->endTime;
}

// Remote playback and download ---------------------------------------------------------------

bool CPlaybackHandle::MayPlay(uint32_t devId, uint32_t channel, uint32_t window)
{
    // Without a mayPlay callback everything is refused. The reason appears as the window's title,
    // so the caller only needs to return false.
    if (m_context.mayPlay && m_context.mayPlay(devId, channel))
        return true;
    if (m_context.page)
        m_context.page->SetWndTitle(int(window), Text("toolFuction.No right to play back this channel"));
    return false;
}

void CPlaybackHandle::QueryRecordFile(uint32_t queryId, bool flag)
{
    Inner_Msg_t msg = Request(MSG_SEARCH_RECORDS, queryId, 0);
    msg.devId = flag ? 1 : 0;
    Send(msg);
}

// The info is taken by value because the new play id is written into it. Whatever ran in the
// window is stopped before the right is checked, so a refused request also leaves the window
// stopped.
bool CPlaybackHandle::PlaybackByRecordFile(Series_Play_Info_t info)
{
    StopWndPlay(int(info.window));
    if (!MayPlay(info.devId, info.channel, info.window))
        return false;
    const DeviceFacts device = FactsOf(m_services, info.devId);
    info.playId = NewPlayId();
    // Stored before the request is sent, because OnOpenPlaybackAck finds the window through this
    // entry and ignores an answer whose id is not there.
    m_services.store->SetFilePlayInfo(info.playId, &info);
    if (CPlayWndInfo* record = Wnd(int(info.window))) {
        record->devId = info.devId;
        record->channel = int32_t(info.channel);
        record->playId = info.playId;
        FillFromCurrentFile(record, info);
        record->state = kRemote;
        record->playState = kPlaying;
        record->playKind = kFilePlay;
        // Channels count from zero: on a device with 16 camera channels, channel 15 gets audio and
        // channel 16 does not.
        record->audioEnabled = int32_t(info.channel) < device.cameraChannels;
    }
    Inner_Msg_t msg = Request(MSG_OPEN_PLAYBACK, info.playId, kFilePlay);
    // In open requests devId carries a yes or no flag, not a device number.
    msg.devId = device.byTime ? 1 : 0;
    Send(msg);
    return true;
}

// No window is involved; the returned id is what later status updates and the stop call refer to.
// The path travels in the message, so a refusal can delete the target file without any further
// lookup.
uint32_t CPlaybackHandle::DownLoadByRecordFile(Series_Play_Info_t info, const QString& path)
{
    info.playId = NewPlayId();
    m_services.store->SetFilePlayInfo(info.playId, &info);
    Inner_Msg_t msg = Request(MSG_OPEN_PLAYBACK, info.playId, kFileDownload);
    PutPath(msg, path);
    Send(msg);
    return info.playId;
}

// Ends a series, or with close false moves it to another file under the same play id. The id check
// rejects calls for a play the window no longer shows.
bool CPlaybackHandle::StopPlaybackByRecordFile(uint32_t playId, bool close, int32_t nextIndex, uint32_t nextPlayId,
                                               bool keep)
{
    Series_Play_Info_t* info = m_services.store->FindFilePlayInfo(playId);
    CPlayWndInfo* record = info ? Wnd(int(info->window)) : nullptr;
    if (!record || record->playId != playId)
        return false;
    Inner_Msg_t stop = StopRequest(playId, kFilePlay, *record, nextPlayId, keep);
    // Tells the answer handler whether to drop the stored description. It has to stay when only
    // the file changes, because the open request below uses the same id.
    stop.devId = close ? 1 : 0;
    Send(stop);
    if (close) {
        ResetBoth(record);
        return true;
    }
    // An index of -1 means the following file: index 2 becomes 3, and the window and its partner
    // return to normal speed and take over the new file's times.
    if (nextIndex == -1) {
        ++info->fileIndex;
        for (CPlayWndInfo* shown : {record, record->partner}) {
            if (!shown)
                continue;
            shown->speed = kNormalSpeed;
            FillFromCurrentFile(shown, *info);
        }
    } else {
        info->fileIndex = nextIndex;
    }
    const DeviceFacts device = FactsOf(m_services, info->devId);
    Inner_Msg_t open = Request(MSG_OPEN_PLAYBACK, playId, kFilePlay);
    open.devId = device.cloudId ? 0 : 1;
    Send(open);
    return true;
}

bool CPlaybackHandle::StopDownLoadByRecordFile(uint32_t playId)
{
    Inner_Msg_t msg = Request(MSG_STOP_PLAYBACK, playId, kFileDownload);
    Send(msg);
    return true;
}

bool CPlaybackHandle::PlaybackByTime(Time_Play_Info_t info)
{
    StopWndPlay(int(info.window));
    if (!MayPlay(info.devId, info.channel, info.window))
        return false;
    const DeviceFacts device = FactsOf(m_services, info.devId);
    CPlayWndInfo* record = Wnd(int(info.window));
    if (!record)
        return false;
    info.playId = NewPlayId();
    // The window number and widget are taken from the record, so the stored copy matches the
    // window that really plays.
    info.window = uint32_t(record->wndIndex);
    info.wndWidget = record->wndWidget;
    record->devId = info.devId;
    record->channel = int32_t(info.channel);
    record->openTime = info.dayStart;
    record->endTime = info.end;
    record->playId = info.playId;
    record->audioEnabled = int32_t(info.channel) < device.cameraChannels;
    record->state = kRemote;
    record->timePlayback = true;
    record->playState = kPlaying;
    record->playKind = kTimePlay;
    // Stays set until OnOpenPlaybackAck has handled the answer for this window.
    record->waiting = true;
    m_services.store->SetTimePlayInfo(info.playId, &info);

    VG_Record_Result_Info result{};
    m_services.store->FindRecordResult(info.devId, info.channel, &result);
    // One colour per second of the day, filled with the empty colour first so that gaps between
    // recordings stay visible.
    std::vector<uint32_t> timeLine(kSecondsPerDay, kEmptyColour);
    FillTimeLine(timeLine.data(), result);
    record->SetTimeLine(timeLine.data());

    Inner_Msg_t msg = Request(MSG_OPEN_PLAYBACK, info.playId, kTimePlay);
    Send(msg);
    return true;
}

uint32_t CPlaybackHandle::DownLoadByTime(Time_Play_Info_t info, const QString& path)
{
    info.playId = NewPlayId();
    m_services.store->SetTimePlayInfo(info.playId, &info);
    Inner_Msg_t msg = Request(MSG_OPEN_PLAYBACK, info.playId, kTimeDownload);
    PutPath(msg, path);
    Send(msg);
    return info.playId;
}

bool CPlaybackHandle::StopPlaybackByTime(uint32_t playId, uint32_t nextPlayId, bool keep)
{
    const Time_Play_Info_t* info = m_services.store->FindTimePlayInfo(playId);
    CPlayWndInfo* record = info ? Wnd(int(info->window)) : nullptr;
    if (!record || record->playId != playId)
        return false;
    // Built before ResetBoth, since it reads the partner and window number from the record. There
    // is no file to move on to here, so stopping by time always ends the play.
    Inner_Msg_t msg = StopRequest(playId, kTimePlay, *record, nextPlayId, keep);
    Send(msg);
    ResetBoth(record);
    return true;
}

bool CPlaybackHandle::StopDownLoadByTime(uint32_t playId)
{
    Inner_Msg_t msg = Request(MSG_STOP_PLAYBACK, playId, kTimeDownload);
    Send(msg);
    return true;
}

// The flag turns later time seeks into group seeks: SeekTimePlayback then moves all remote time
// plays together until StopAllWndPlay clears it.
void CPlaybackHandle::PlaybackByTimeList(const std::vector<Time_Play_Info_t>& list)
{
    for (const Time_Play_Info_t& info : list)
        PlaybackByTime(info);
    m_timeListActive = true;
}

void CPlaybackHandle::StopWndPlay(int wnd)
{
    CPlayWndInfo* record = Wnd(wnd);
    if (!record)
        return;
    // Remote plays reset their window records inside the stop methods, so this branch returns
    // early. Only local files need the decoder shutdown below.
    if (record->state == kRemote) {
        if (record->timePlayback)
            StopPlaybackByTime(record->playId, 0, false);
        else
            StopPlaybackByRecordFile(record->playId, true, -1, 0, false);
        return;
    }
    if (record->state != kLocal)
        return;
    // Goes in the reverse order of starting: a running clip is finished while the channel still
    // plays, then playback stops, and the file is closed last.
    if (CDecodeChannel* channel = Channel(wnd)) {
        if (channel->ClipRecording) {
            channel->StopDataRecord(0);
            channel->ClipRecording = false;
        }
        channel->StopPlay(0, false);
        channel->CloseFile(0);
    }
    ResetBoth(record);
}

void CPlaybackHandle::StopAllWndPlay()
{
    for (int wnd = 0; wnd < kWindows; ++wnd)
        StopWndPlay(wnd);
    m_timeListActive = false;
}

// Local files -------------------------------------------------------------------------------

bool CPlaybackHandle::PlayLocalFile(Series_Play_Info_t info, bool isNew)
{
    CPlayWndInfo* record = Wnd(int(info.window));
    if (!record)
        return false;
    // A series that continues keeps its id and its stored entry, which already holds the advanced
    // file index. Only a fresh start gets a new id.
    if (isNew) {
        info.playId = NewPlayId();
        m_services.store->SetFilePlayInfo(info.playId, &info);
    }
    StopWndPlay(int(info.window));
    bool playing = false;
    CDecodeChannel* channel = Channel(int(info.window));
    const RECORD_FILE_INFO* file = info.CurrentRecord();
    // The steps build on each other: open the file, attach the display window, then start. If
    // there is no current file or opening fails, the window record keeps its stopped state.
    if (channel && file && channel->OpenFile(0, info.playSdk, file->filePath)) {
        m_services.store->SetFilePlaySdk(info.playId, channel->PlayNumber);
        channel->AddDisplayWnd(uint64_t(reinterpret_cast<uintptr_t>(info.wndWidget)), info.nativeWnd, 0);
        playing = channel->StartPlay(info.nativeWnd);
    }
    if (playing) {
        // Passes this object as the user value; OnFileEnd turns it back into a handle. It is
        // registered only once playback has started.
        channel->SetFileEndCallBack(0, reinterpret_cast<void*>(&CPlaybackHandle::OnFileEnd), this);
        record->soundOn = true;
        record->state = kLocal;
        record->playId = info.playId;
        record->playState = kPlaying;
        record->audioEnabled = true;
    }
    if (m_context.page) {
        m_context.page->EnableRefreshWnd(int(info.window), false);
        m_context.page->SetToolBtnEnable(true, true);
    }
    EmitIfActive(int(info.window));
    return playing;
}

void CPlaybackHandle::OnFileEnd(uint32_t channelIndex, uint64_t user)
{
    auto* handle = reinterpret_cast<CPlaybackHandle*>(uintptr_t(user));
    if (!handle)
        return;
    // The play library's thread: the window records belong to the GUI thread.
    PostQueuedCall(handle, [handle, channelIndex] { handle->FinishLocalFile(int(channelIndex)); });
}

// Advances the series by one file and plays it, or leaves the window stopped when no record exists
// at the new index. The idle check covers a stop that happened while this call was still queued.
void CPlaybackHandle::FinishLocalFile(int channelIndex)
{
    const int wnd = channelIndex - kPortBase;
    CPlayWndInfo* record = Wnd(wnd);
    if (!record || record->state == kIdle)
        return;
    Series_Play_Info_t* stored = m_services.store->FindFilePlayInfo(record->playId);
    if (!stored)
        return;
    ++stored->fileIndex;
    // The description is copied and the partner remembered before stopping, because StopWndPlay
    // resets the window record they are reached through.
    const Series_Play_Info_t next = *stored;
    CPlayWndInfo* partner = record->partner;
    StopWndPlay(wnd);
    if (m_context.page) {
        m_context.page->ResetWndBtnStatus(wnd);
        if (partner)
            m_context.page->ResetWndBtnStatus(partner->wndIndex);
    }
    if (next.CurrentRecord())
        PlayLocalFile(next, false);
}

// Steering ----------------------------------------------------------------------------------

bool CPlaybackHandle::SeekPlayback(int wnd, int32_t perMille)
{
    // A window that plays nothing is not an error here: the call does nothing and returns true.
    CPlayWndInfo* record = Wnd(wnd);
    if (!IsPlaying(record))
        return true;
    CDecodeChannel* channel = Channel(wnd);
    if (record->state == kRemote) {
        Inner_Msg_t msg = Request(MSG_SEEK_PLAYBACK, record->playId, record->timePlayback ? kTimePlay : kFilePlay);
        msg.param4 = -1;
        msg.devId = 1;
        // Remote seeks send the thousandths as they are, while the local branch turns them into a
        // fraction: 250 becomes 0.25.
        msg.value1 = perMille;
        msg.value2 = wnd;
        record->waiting = true;
        record->seekTime = uint32_t(QDateTime::currentSecsSinceEpoch());
        Send(msg);
        if (channel)
            channel->SetPlayPos(0, -1.0f);
    } else if (channel) {
        channel->SetPlayPos(0, float(perMille) / 1000.0f);
    }
    return true;
}

// Remote and local differ in when the state flips. For a remote play it changes as soon as the
// request is made, without waiting for an answer; for a local file it changes only if the decoder
// accepts. The partner is kept in step in both cases.
bool CPlaybackHandle::PausePlayback(int wnd)
{
    CPlayWndInfo* record = Wnd(wnd);
    if (!IsPlaying(record))
        return true;
    if (record->state == kRemote) {
        Inner_Msg_t msg = Request(MSG_PAUSE_PLAYBACK, record->playId, record->timePlayback ? kTimePlay : kFilePlay);
        msg.param4 = record->partner ? record->partner->wndIndex : -1;
        const bool pause = record->playState != kPaused;
        msg.devId = pause ? 1 : 0;
        msg.value2 = wnd;
        record->playState = pause ? kPaused : kPlaying;
        if (record->partner)
            record->partner->CopyPlayState(*record);
        Send(msg);
        return true;
    }
    CDecodeChannel* channel = SharedChannel(record);
    if (channel && channel->PlayPause(0, record->playState == kPlaying)) {
        record->playState = record->playState == kPlaying ? kPaused : kPlaying;
        if (record->partner)
            record->partner->CopyPlayState(*record);
    }
    return true;
}

// In list mode every remote window with a stored time play gets the same new start time and its
// own request under its own id. Otherwise only the play named in info is moved. The result tells
// whether a request was made.
bool CPlaybackHandle::SeekTimePlayback(const Time_Play_Info_t& info)
{
    bool sent = false;
    if (m_timeListActive) {
        for (int wnd = 0; wnd < kWindows; ++wnd) {
            CPlayWndInfo* record = Wnd(wnd);
            Time_Play_Info_t* stored = record && record->state == kRemote
                                           ? m_services.store->FindTimePlayInfo(record->playId)
                                           : nullptr;
            if (!stored)
                continue;
            stored->begin = info.begin;
            Inner_Msg_t msg = Request(MSG_SEEK_PLAYBACK, record->playId, kTimePlay);
            msg.devId = 1;
            Send(msg);
            sent = true;
        }
    } else {
        Inner_Msg_t msg = Request(MSG_SEEK_PLAYBACK, info.playId, kTimePlay);
        msg.devId = 1;
        Send(msg);
        sent = true;
    }
    // An armed freeze is released and set again after the seek. The order matters, since the
    // release clears m_freezeArmed and the second call sets it back to true.
    if (m_freezeArmed) {
        SendFreezeCmd(info, kFreezeReleaseButton);
        SendFreezeCmd(info, kFreezeButton);
    }
    return sent;
}

// Remembers the last button so that a seek can repeat the freeze. Other button values change
// nothing and still return true.
bool CPlaybackHandle::SendFreezeCmd(const Time_Play_Info_t& info, int32_t button)
{
    if (button == kFreezeButton) {
        Inner_Msg_t msg = Request(MSG_FREEZE_FIRST, info.playId, kTimePlay);
        msg.devId = 3;
        Send(msg);
        m_freezeArmed = true;
    } else if (button == kFreezeReleaseButton) {
        Inner_Msg_t msg = Request(MSG_FREEZE_SECOND, info.playId, kTimePlay);
        msg.devId = 4;
        Send(msg);
        m_freezeArmed = false;
    }
    return true;
}

bool CPlaybackHandle::ChangeSpeed(int wnd, bool faster)
{
    CPlayWndInfo* record = Wnd(wnd);
    if (!IsPlaying(record) || record->playState == kPaused)
        return false;
    // Refusing at the limits keeps the speed within 128 to 8192, the values the switch below can
    // translate.
    if ((faster && record->speed >= kFastest) || (!faster && record->speed <= kSlowest))
        return false;
    const int32_t speed = faster ? record->speed * 2 : record->speed / 2;
    if (record->state == kRemote) {
        int32_t direction = 1, steps = 0;
        // Steps count from normal speed, not from the previous one. Going from 2048 to 4096 sends
        // direction 1 with 2 steps, 512 sends direction 0 with 1 step, and a return to 1024 takes
        // the default with 0 steps.
        switch (speed) {
        case 2048: steps = 1; break;
        case 4096: steps = 2; break;
        case 8192: steps = 3; break;
        case 512: direction = 0; steps = 1; break;
        case 256: direction = 0; steps = 2; break;
        case 128: direction = 0; steps = 3; break;
        default: break;
        }
        Inner_Msg_t msg = Request(MSG_PLAYBACK_SPEED, record->playId, record->playKind);
        msg.param3 = direction;
        msg.value1 = steps;
        Send(msg);
    }
    CDecodeChannel* channel = Channel(wnd);
    if (!channel)
        return false;
    if (faster)
        channel->PlayFast(0);
    else
        channel->PlaySlow(0);
    record->speed = speed;
    if (record->partner)
        record->partner->speed = speed;
    return true;
}

bool CPlaybackHandle::PlayFast(int wnd)
{
    return ChangeSpeed(wnd, true);
}

bool CPlaybackHandle::PlaySlow(int wnd)
{
    return ChangeSpeed(wnd, false);
}

// Turning sound on is refused while a talk device is set, but turning it off is handled before
// that test and so still works during a talk.
bool CPlaybackHandle::SwitchSound(int wnd, bool on)
{
    CPlayWndInfo* record = Wnd(wnd);
    if (!record)
        return false;
    if (record->state == kIdle && !on)
        return CDecodeChannel::StopAllSound();
    CDecodeChannel* channel = Channel(wnd);
    if (!IsPlaying(record) || !channel)
        return false;
    const DeviceFacts device = FactsOf(m_services, record->devId);
    // This request differs from the others: param1 holds the channel instead of a play id, param2
    // the on or off switch, and devId a real device number.
    auto audio = [&](bool enable) {
        Inner_Msg_t msg = Request(MSG_PLAYBACK_AUDIO, uint32_t(record->channel), enable ? 1 : 0);
        msg.devId = record->devId;
        Send(msg);
    };
    if (!on) {
        if (device.vendorId == kAudioVendor)
            audio(false);
        else
            CDecodeChannel::StopAllSound();
        record->soundOn = false;
        return true;
    }
    if (m_context.talkDevice && m_context.talkDevice() != 0)
        return false;
    if (device.vendorId == kAudioVendor) {
        audio(false);
        audio(true);
        record->soundOn = true;
        return true;
    }
    // Silences what is already sounding before this window's channel starts, so that local sounds
    // do not mix.
    CDecodeChannel::StopAllSound();
    record->soundOn = true;
    return channel->PlaySound(0);
}

bool CPlaybackHandle::SetVolume(int wnd, int32_t volume)
{
    CDecodeChannel* channel = Channel(wnd);
    // Maps steps to a 16-bit level: 5 becomes 32765 and 10 becomes 65530, just under the maximum
    // of 65535.
    return IsPlaying(Wnd(wnd)) && channel && channel->SetVolume(0, volume * 6553);
}

int32_t CPlaybackHandle::GetVolume(int wnd)
{
    CDecodeChannel* channel = Channel(wnd);
    if (!IsPlaying(Wnd(wnd)) || !channel)
        return 1;
    // Division rounds down, so one is added below ten to get the set step back: 32765 * 10 / 65535
    // is 4, returned as 5. The lowest result is 1, the same value an idle window reports.
    const int32_t level = int32_t(uint16_t(channel->GetVolume(0))) * 10 / 65535;
    return level < 10 ? level + 1 : level;
}

bool CPlaybackHandle::CapturePicture(int wnd, const QString& path, int32_t type)
{
    CPlayWndInfo* record = Wnd(wnd);
    CDecodeChannel* channel = record ? SharedChannel(record) : nullptr;
    return channel && channel->CatchPic(0, path.toUtf8().constData(), type);
}

bool CPlaybackHandle::SwitchDataRecord(int wnd, const QString& path, int32_t type, bool start)
{
    CPlayWndInfo* record = Wnd(wnd);
    CDecodeChannel* channel = record ? SharedChannel(record) : nullptr;
    if (!channel)
        return false;
    // StopWndPlay reads this flag to finish a clip that is still being written when the window is
    // stopped.
    channel->ClipRecording = start;
    return start ? channel->StartDataRecord(0, path.toUtf8().constData(), type) : channel->StopDataRecord(0);
}

bool CPlaybackHandle::RectanglePoint(int wnd, QPoint from, QPoint to)
{
    CPlayWndInfo* record = Wnd(wnd);
    CDecodeChannel* channel = Channel(wnd);
    if (!record || record->state == kIdle || !channel || !channel->StreamOpen)
        return false;
    return channel->RectangleRegion(0, from, to);
}

bool CPlaybackHandle::PlaybackRange(int wnd, QPoint from, QPoint to, QPoint wndSize)
{
    CPlayWndInfo* record = Wnd(wnd);
    CDecodeChannel* channel = Channel(wnd);
    if (!record || record->state == kIdle || !channel || !channel->StreamOpen)
        return false;
    // The window handle depends on the play library in use: play number 3 gets the native window,
    // the others the widget pointer as a number.
    const uint64_t window = channel->PlayNumber == kRegionPlayNumber
                                ? record->nativeWnd
                                : uint64_t(reinterpret_cast<uintptr_t>(record->wndWidget));
    // The comparison passes on the direction of the drag: from x 10 to x 50 gives true, the other
    // way round false.
    channel->SetDisplayRange(window, from, to, from.x() <= to.x(), wndSize);
    return true;
}

// Answers -----------------------------------------------------------------------------------

int CPlaybackHandle::OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    // Only open and stop answers need follow-up; answers to seek, pause, speed and other requests
    // are ignored here.
    if (request.msgId == MSG_OPEN_PLAYBACK)
        OnOpenPlaybackAck(request, response);
    else if (request.msgId == MSG_STOP_PLAYBACK)
        OnStopPlaybackAck(request);
    return 0;
}

int CPlaybackHandle::OnLogicMsgNotify(const Inner_Msg_t&)
{
    return 0;
}

void CPlaybackHandle::OnOpenPlaybackAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    const uint32_t playId = uint32_t(request.param1);
    const int32_t kind = request.param2;
    CPlaybackStore* store = m_services.store;
    // Downloads have no window, so they are finished here: success only updates the status, and a
    // refusal drops the stored entry of the matching kind.
    if (kind == kFileDownload || kind == kTimeDownload) {
        if (response.result == 0) {
            if (m_context.page)
                m_context.page->FlushDownLoadStatus(playId, kDownloading, Text("Playback.Down Loading"));
            return;
        }
        if (kind == kFileDownload)
            store->DelFilePlayInfo(playId);
        else
            store->DelTimePlayInfo(playId);
        // Every refusal is a failure of the download, shown with its reason.
        if (m_context.page) {
            const QString reason = m_context.resultText ? m_context.resultText(response) : QString();
            m_context.page->FlushDownLoadStatus(playId, kDownloadFailed, reason);
        }
        // The path is the one PutPath placed in the request. A refused download leaves no target
        // file behind, and an empty path is skipped.
        const size_t length = strnlen(request.text1, sizeof request.text1);
        if (length > 0)
            QFile::remove(QString::fromUtf8(request.text1, int(length)));
        return;
    }
    // The window number is copied out of the stored entry because a refusal deletes that entry
    // further down, while the number is still needed at the end. A missing entry means the play is
    // already gone, so its answer is ignored.
    int wnd = -1;
    if (kind == kTimePlay) {
        const Time_Play_Info_t* info = store->FindTimePlayInfo(playId);
        if (!info)
            return;
        wnd = int(info->window);
    } else {
        const Series_Play_Info_t* info = store->FindFilePlayInfo(playId);
        if (!info)
            return;
        wnd = int(info->window);
    }
    CPlayWndInfo* record = Wnd(wnd);
    if (record) {
        record->answered = true;
        if (kind == kTimePlay)
            record->waiting = false;
    }
    if (response.result == 0) {
        ShowWndReady(wnd);
    } else {
        // The id check inside protects a newer play that has taken over the window since this
        // request was sent.
        if (record)
            ResetWndAndPartner(record, playId);
        if (kind == kTimePlay) {
            store->DelTimePlayInfo(playId);
            if (response.result == kBusyChannel && m_context.page)
                m_context.page->ShowTipMessage(Text("Tip.Download or open!"));
        } else {
            store->DelFilePlayInfo(playId);
        }
    }
    EmitIfActive(wnd);
}

void CPlaybackHandle::OnStopPlaybackAck(const Inner_Msg_t& request)
{
    const int32_t kind = request.param2;
    const uint32_t playId = uint32_t(request.param1);
    // Uses the window numbers carried in the message, since the records were often reset when the
    // stop was sent. param4 is -1 when there was no partner.
    if ((kind == kFilePlay || kind == kTimePlay) && m_context.page) {
        m_context.page->ResetWndBtnStatus(request.value2);
        m_context.page->ResetWndBtnStatus(request.param4);
    }
    if (kind == kFilePlay || kind == kFileDownload) {
        // Zero means the series only moved to another file and still needs its entry under the
        // same id.
        if (request.devId != 0)
            m_services.store->DelFilePlayInfo(playId);
    } else {
        m_services.store->DelTimePlayInfo(playId);
    }
    const uint32_t nextPlayId = uint32_t(request.value1);
    // Zero means that no play is waiting, and the keep flag also suppresses the follow-up.
    if (nextPlayId == 0 || request.param3 != 0)
        return;
    // The waiting local file starts only now, after the remote stop has been answered. Its
    // description is already stored under nextPlayId, so it is not treated as new.
    if (const Series_Play_Info_t* next = m_services.store->FindFilePlayInfo(nextPlayId))
        PlayLocalFile(*next, false);
}
