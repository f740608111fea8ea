/*
 * Turns what a user or another part of the program does with a video window into Inner_Msg_t
 * messages for m_link, and turns the answers into changes of the window records and signals to the
 * page. A call finds the window's CPlayWndInfo in the global context, fills a message and sends
 * it. Replies reach OnLogicMsgAck together with their request, unasked news reaches
 * OnLogicMsgNotify. The window records are shared state, worked on under CLiveWndGuard. Opening a
 * video on a device that is not logged in parks the open message, sends a login, and opens again
 * from the login's reply.
 */
#include "logic/CMonitorHandle.h"

#include <cstring>
#include <memory>
#include <ctime>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>

#include "app/ALARM_CONTEXT.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "app/CQueuedCall.h"
#include "app/toolFuction.h"
#include "logic/CDeviceRef.h"
#include "logic/CHostLoginReport.h"
#include "logic/CMonitorPageLink.h"
#include "logic/CSafeFileName.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"
#include "store/AlarmLinkConfig.h"
#include "store/COrgDataStore.h"
#include "store/CRecordFileManager.h"
#include "store/LiveStreamEntry.h"
#include "store/PtzRecords.h"
#include "store/RecordFileInfo.h"
#include "store/TextField.h"
#include "store/users/MenuRights.h"

namespace {

// A live window's key is page * 1000 + window, so key 2013 is window 13 of page 2. The count per
// page has to stay at or below 1000, or the keys of two pages would overlap.
constexpr int kLivePages = 4;
constexpr int kLiveWnds = 75;
constexpr int kAlarmWnds = 75;
// The kKind values say what a window is used for and travel in the messages. The kCode values are
// what the page's signals take; KindCode translates between the two.
constexpr int kKindLive = 1;
constexpr int kKindAlarm = 2;
constexpr int kKindTour = 3;
constexpr int kKindConfig = 4;
constexpr int kKindEMap = 5;
constexpr int kCodeLive = 0;
constexpr int kCodeAlarm = 1;
constexpr int kMsgTalkStart = MSG_START_TALK;
constexpr int kMsgTalkStop = MSG_STOP_TALK;
// Values of the store's login state. OpenVideo treats a lost connection differently from a device
// that is simply not logged in, so the two must not be merged.
constexpr int kStateLoggedIn = 2;
constexpr int kStateLost = 3;
constexpr int32_t kVendorLostConnection = 17;
constexpr int32_t kOperateLog = 10;
// In bytes. OnNotifyRecordState deletes a finished recording of up to this size and indexes a
// larger one: 1024 bytes is deleted, 1025 is kept.
constexpr int64_t kSmallestKeptFile = 1024;
constexpr uint8_t kManualRecord = 4;

CMonitorHandle* g_handle = nullptr;

COrgDataStore* Store()
{
    return COrgDataStore::GetInstance();
}

// Device 12, channel 3 gives "12:3". The store's stream, recording, PTZ and replay states and the
// user's channel rights are looked up with this same text, so a change of format has to be made in
// those places too.
std::string ChannelKey(uint32_t devId, int32_t channel)
{
    return QStringLiteral("%1:%2").arg(devId).arg(channel).toStdString();
}

// Such a device is its own camera in the tree: recording icons go to the device item with
// EmitSetDevImage, while other devices get theirs on the channel item.
bool IsSingleCamera(const DEVICE_INFO& device)
{
    return device.DevType == 2 || device.DevType == 3 || device.DevType == 9;
}

QString DeviceText(const DEVICE_INFO& device)
{
    const QString name = QString::fromUtf8(device.DevName);
    return name.isEmpty() ? QString::fromUtf8(device.Adress) : name;
}

uint32_t Now()
{
    return uint32_t(std::time(nullptr));
}

// Tour windows fall into the default because a tour runs in the ordinary live windows, and the
// page addresses those with the live code.
int KindCode(uint32_t wndKind)
{
    switch (wndKind) {
    case kKindAlarm: return kCodeAlarm;
    case kKindConfig: return 4;
    case kKindEMap: return 5;
    default: return kCodeLive;
    }
}


}  // namespace

CMonitorHandle* CMonitorHandle::GetInstance()
{
    if (!g_handle)
        g_handle = new CMonitorHandle();
    return g_handle;
}

// Setting the pointer back to null lets a later GetInstance build a new object instead of handing
// out the deleted one. Pointers kept from before this call are invalid afterwards.
void CMonitorHandle::ReleaseInstance()
{
    delete g_handle;
    g_handle = nullptr;
}

CMonitorHandle::CMonitorHandle(CGlobalContext* context)
    : m_context(context ? context : CGlobalContext::GetInstance())
{
}

CMonitorHandle::~CMonitorHandle() = default;

// ---- sending ----------------------------------------------------------------------------------

void CMonitorHandle::Send(Inner_Msg_t& msg)
{
    // Without a link the message is dropped silently, and callers are not told. A return value of
    // true from methods such as OpenSound therefore means that the call was passed on, not that it
    // took effect.
    if (m_link)
        m_link->SendLogicMsg(&msg);
}

// For messages whose outcome is handled in OnLogicMsgAck. The request comes back there with its
// fields, so the handlers read from it what was filled in here, such as the window key or the
// channel.
void CMonitorHandle::SendRequest(Inner_Msg_t& msg)
{
    msg.msgKind = MsgKind_Request;
    Send(msg);
}

void CMonitorHandle::SendNotify(Inner_Msg_t& msg)
{
    msg.msgKind = MsgKind_Notify;
    Send(msg);
}

void CMonitorHandle::SendDeviceNotify(uint32_t msgId, uint32_t devId)
{
    Inner_Msg_t msg{};
    msg.msgId = msgId;
    msg.devId = devId;
    SendNotify(msg);
}

void CMonitorHandle::ChangeShowWnd(int32_t count)
{
    CLiveWndGuard records(*m_context);
    if (m_link)
        m_link->EmitChangeShowWnd(count);
}

// Keeps a copy, so the caller's local message may go out of scope. The returned id goes into the
// login request's contextId and is the key by which OnLoginAck gets the message back.
int32_t CMonitorHandle::SaveContext(const Inner_Msg_t* msg)
{
    std::lock_guard<std::mutex> guard(m_contextLock);
    const int32_t id = int32_t(++m_contextCounter);
    m_contexts[id] = *msg;
    return id;
}

// Hands a saved message out once: it is erased under the same lock, so a second call with the same
// id returns -1 and leaves out untouched.
int32_t CMonitorHandle::TakeSavedContext(int32_t contextId, Inner_Msg_t* out)
{
    std::lock_guard<std::mutex> guard(m_contextLock);
    auto it = m_contexts.find(contextId);
    if (it == m_contexts.end())
        return -1;
    *out = it->second;
    m_contexts.erase(it);
    return 0;
}

// The meaning of wndKey depends on the kind: an index for alarm and e-map windows, page * 1000 +
// window for live and tour, unused for the configuration preview. The result may be null, and
// callers test it.
CPlayWndInfo* CMonitorHandle::FindWnd(int32_t wndKey, uint32_t wndKind) const
{
    switch (wndKind) {
    case kKindAlarm:
        return m_context->GetAlarmWndInfo(wndKey);
    case kKindConfig:
        return m_context->GetCfgWndInfo();
    case kKindEMap:
        return m_context->GetEMapWndInfo(wndKey);
    default:
        // The negative test is needed because the remainder of a negative number is negative in
        // C++ and would pass the range test. Key 1074 is the last window of page 1; key 1075 is
        // refused.
        if (wndKey < 0 || wndKey % 1000 >= kLiveWnds)
            return nullptr;
        return m_context->GetWndInfo(wndKey / 1000, wndKey % 1000);
    }
}

// Visits the live windows of the pages first, then the alarm windows, and gives the visitor the
// key and signal code that fit. The configuration and e-map windows are left out, so callers do
// not close or reset those.
template <typename Visit>
void CMonitorHandle::ForEachWnd(Visit visit)
{
    for (int page = 0; page < kLivePages; ++page)
        for (int wnd = 0; wnd < kLiveWnds; ++wnd)
            if (CPlayWndInfo* info = m_context->GetWndInfo(page, wnd))
                visit(*info, page * 1000 + wnd, kCodeLive);
    for (int index = 0; index < kAlarmWnds; ++index)
        if (CPlayWndInfo* info = m_context->GetAlarmWndInfo(index))
            visit(*info, index, kCodeAlarm);
}

// ---- devices ----------------------------------------------------------------------------------

void CMonitorHandle::LoginDevice(uint32_t devId)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_LOGIN_DEVICE;
    msg.devId = devId;
    SendRequest(msg);
}

void CMonitorHandle::LogoutDevice(uint32_t devId)
{
    // CloseDevVideo, OpenVideo and others take this guard again while a caller holds it, so it has
    // to allow nesting on one thread.
    CLiveWndGuard records(*m_context);
    {
        CDeviceRef device(devId);
        // With a window still showing the device, CloseDevVideo returns true and the logout is
        // left to OnCloseDevAck, which sends it when the videos are closed. The message here
        // covers the other case, where there is nothing to close and no reply to wait for.
        if (device && device->LoginHandleNow() && !CloseDevVideo(devId, true)) {
            Inner_Msg_t msg{};
            msg.msgId = MSG_LOGOUT_DEVICE;
            msg.devId = devId;
            SendNotify(msg);
        }
    }
    StopTalk(devId, 0);
}

// The caller supplies login handle and vendor instead of having them looked up in the device's
// record. Both travel in userPtr and param2, and with videos open OnCloseDevAck copies them from
// the close request into the logout, so the fields must stay the same in both messages.
void CMonitorHandle::LoginOutDevice(uint32_t devId, uint64_t loginHandle, uint32_t vendorId)
{
    CLiveWndGuard records(*m_context);
    toolFuction::DebugLog("-------CMonitorHandle::LoginOutDevice------\n");
    bool found = false;
    ForEachWnd([&](CPlayWndInfo& wnd, int32_t key, int code) {
        if (wnd.devId != devId)
            return;
        found = true;
        // The record is reset before the page is told, so a window redrawn on the signal already
        // finds itself free.
        wnd.Reset();
        if (m_link)
            m_link->EmitResetWnd(key, code);
    });
    toolFuction::DebugLog("-------bFind %d------\n", found ? 1 : 0);
    Inner_Msg_t msg{};
    msg.devId = devId;
    msg.userPtr = loginHandle;
    msg.param2 = int32_t(vendorId);
    if (found) {
        msg.msgId = MSG_CLOSE_DEVICE_VIDEOS;
        msg.param1 = 1;
        SendRequest(msg);
    } else {
        msg.msgId = MSG_LOGOUT_DEVICE;
        SendNotify(msg);
    }
}

void CMonitorHandle::RestartDevice(uint32_t devId)
{
    CLiveWndGuard records(*m_context);
    {
        CDeviceRef device(devId);
        if (device && device->LoginHandleNow()) {
            // The close request goes out before the restart message. Its result is not needed
            // here, as the restart is sent whether or not a window was showing the device.
            CloseDevVideo(devId, true);
            Inner_Msg_t msg{};
            msg.msgId = MSG_RESTART_DEVICE;
            msg.devId = devId;
            SendNotify(msg);
        }
    }
    StopTalk(devId, 0);
}

void CMonitorHandle::NotifyDevLogout(uint32_t devId)
{
    SendDeviceNotify(MSG_DEVICE_LOGGED_OUT, devId);
}

void CMonitorHandle::NotifyAddDevice(uint32_t devId)
{
    SendDeviceNotify(MSG_DEVICE_ADDED, devId);
}

void CMonitorHandle::NotifyDelDevice(uint32_t devId)
{
    SendDeviceNotify(MSG_DEVICE_DELETED, devId);
}

void CMonitorHandle::NotifyModifyDevice(uint32_t devId)
{
    SendDeviceNotify(MSG_DEVICE_EDITED, devId);
}

void CMonitorHandle::RefreshDevStatus(bool flag)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_CLOUD_P2P_STATE;
    // In this message devId carries the flag as 1 or 0 and does not name a device.
    msg.devId = flag ? 1 : 0;
    SendNotify(msg);
}

// ---- live video -------------------------------------------------------------------------------

bool CMonitorHandle::WndMade(int32_t wndKey, uint32_t wndKind) const
{
    // The readiness test concerns live and tour windows. Other kinds and negative keys count as
    // made, so the callers go on to FindWnd, which turns a negative live key away. Key 2013 asks
    // about page 2.
    const bool live = wndKind != kKindAlarm && wndKind != kKindConfig && wndKind != kKindEMap;
    return !live || wndKey < 0 || m_context->LiveWndsReady(wndKey / 1000);
}

void CMonitorHandle::OpenVideo(uint32_t devId, uint32_t channel, uint32_t streamType, int32_t wndKey,
                               uint32_t wndKind, uint32_t autoSwitch)
{
    if (!WndMade(wndKey, wndKind)) {
        // From another thread before the page made its cells' native windows: the GUI thread makes
        // them, then opens.
        PostQueuedCall(QCoreApplication::instance(),
                       [=] { OpenVideo(devId, channel, streamType, wndKey, wndKind, autoSwitch); });
        return;
    }
    CLiveWndGuard records(*m_context);
    CPlayWndInfo* wnd = FindWnd(wndKey, wndKind);
    if (!wnd)
        return;
    // A window that is in use gives up its old video first. CloseVideo needs the old channel from
    // the record, so this must happen before the record is filled with the new one.
    if (wnd->state == 1)
        CloseVideo(wndKey, wndKind);
    if (m_link)
        m_link->EmitSetFunctionParam(wndKey, 0);
    // Every road into live video (tree, tour, alarm, saved view, host command) passes here; the
    // device's own configuration preview is the configuration page's business.
    if (wndKind != kKindConfig && !HasPreviewRight(devId, int32_t(channel))) {
        if (m_link)
            m_link->EmitSetWndTitle(wndKey, KindCode(wndKind), NoPreviewRightText());
        return;
    }
    CDeviceRef device(devId);
    if (!device)
        return;
    const int loginState = Store()->GetDevLoginState(int(devId));
    // Built before the login test because it serves two ways: sent now, or parked with SaveContext
    // and read back by OnLoginAck. A field added here for opening has to be passed on there as
    // well.
    Inner_Msg_t open{};
    open.msgId = MSG_OPEN_VIDEO;
    open.msgKind = MsgKind_Notify;
    open.devId = devId;
    open.value2 = wndKey;
    open.value3 = int32_t(autoSwitch);
    open.addr1 = reinterpret_cast<uint64_t>(wnd->wndWidget);
    open.addr2 = wnd->nativeWnd;
    open.param1 = int32_t(channel);
    open.param2 = int32_t(streamType);
    open.param3 = int32_t(wndKind);
    // Parks the open and asks for a login first. A device in the lost state is not asked here: the
    // call ends at the next test, and windows waiting for that device are opened again by
    // OnNotifyDevStatus once it is back.
    if (!device->LoginHandleNow() && loginState != kStateLost) {
        Inner_Msg_t login{};
        login.msgId = MSG_LOGIN_DEVICE;
        login.devId = devId;
        // Marks a login made for a tour. OnLoginAck then writes no log row when it fails, so a
        // tour that keeps reaching an offline device does not fill the operation log.
        login.param1 = wndKind == kKindTour ? 1 : 0;
        login.contextId = uint32_t(SaveContext(&open));
        SendRequest(login);
        return;
    }
    if (!device->LoginHandleNow() || loginState != kStateLoggedIn)
        return;
    const std::string key = ChannelKey(devId, int32_t(channel));
    LIVE_STREAM_ENTRY entry;
    Store()->GetStreamEntry(key, entry);
    // LiveFlag 0 marks a live open of this channel that has not been answered. It is cleared below
    // and set to 1 again in OnNotifyWndState, which stops a second live open in between. Tour and
    // alarm windows are not held back by it.
    if (wndKind == kKindLive && entry.LiveFlag == 0)
        return;
    // The record has to be complete before the message goes out. OnNotifyWndState compares it with
    // the device and channel of the answer and would take the opened video for a stray one if it
    // did not match.
    wnd->devId = devId;
    wnd->channel = int32_t(channel);
    wnd->streamType = int32_t(streamType);
    wnd->playState = 1;
    wnd->state = 1;
    wnd->wndKind = int32_t(wndKind);
    // Only camera channels carry sound; the channels past them are alarm or display channels.
    wnd->audioEnabled = int32_t(channel) < device->LoginInfo12;
    wnd->autoSwitch = int32_t(autoSwitch);
    if (wndKind == kKindLive) {
        entry.LiveFlag = 0;
        Store()->SetStreamEntry(key, entry);
    }
    // Sent as the notification it was marked as above, so no reply is awaited; success or failure
    // arrives as NOTIFY_WINDOW_STATE.
    Send(open);
}

// Must run before the record is reset, since channel, kind and recording flag are read from it.
// The key in param2 and the kind in param4 tell OnCloseAck which window to clear.
void CMonitorHandle::SendCloseRequest(const CPlayWndInfo& wnd, int32_t wndKey)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_CLOSE_VIDEO;
    msg.devId = wnd.devId;
    msg.param1 = wnd.channel;
    msg.param2 = wndKey;
    msg.param3 = wnd.localRecording ? 1 : 0;
    msg.addr1 = reinterpret_cast<uint64_t>(wnd.wndWidget);
    msg.addr2 = wnd.nativeWnd;
    msg.param4 = wnd.wndKind;
    SendRequest(msg);
}

void CMonitorHandle::CloseVideo(int32_t wndKey, uint32_t wndKind)
{
    CLiveWndGuard records(*m_context);
    if (wndKind == kKindConfig)
        return;
    CPlayWndInfo* wnd = FindWnd(wndKey, wndKind);
    // Signalled before the null test, so the page gets it even for a key that has no record. Alarm
    // windows are left out.
    if (wndKind != kKindAlarm && m_link)
        m_link->EmitEnableRefreshWnd(wndKey, true, wndKind == kKindEMap ? 5 : kCodeLive);
    if (!wnd)
        return;
    SendCloseRequest(*wnd, wndKey);
    wnd->Reset();
    if (wndKind == kKindLive && m_link)
        m_link->EmitResetWnd(wndKey, kCodeLive);
}

// Sends one close request per window, unlike CloseDevVideo, which sends a single one for the whole
// device. The page's reset signal comes later, from OnCloseAck.
void CMonitorHandle::CloseChannelVideo(uint32_t devId, uint32_t channel)
{
    CLiveWndGuard records(*m_context);
    ForEachWnd([&](CPlayWndInfo& wnd, int32_t key, int) {
        if (!wnd.IsSameChannel(devId, int(channel)))
            return;
        SendCloseRequest(wnd, key);
        wnd.Reset();
    });
}

// Frees the records at once and returns whether a window was showing the device. Callers rely on
// that result: true means a close request is under way, and with logoutAfter set its successful
// reply triggers the logout.
bool CMonitorHandle::CloseDevVideo(uint32_t devId, bool logoutAfter)
{
    CLiveWndGuard records(*m_context);
    toolFuction::DebugLog("---CMonitorHandle::CloseDevVideo lDevID:%d bcloseDev:%d----\n", int(devId),
                          logoutAfter ? 1 : 0);
    bool found = false;
    ForEachWnd([&](CPlayWndInfo& wnd, int32_t, int) {
        if (wnd.devId != devId)
            return;
        found = true;
        wnd.Reset();
    });
    if (found) {
        Inner_Msg_t msg{};
        msg.msgId = MSG_CLOSE_DEVICE_VIDEOS;
        msg.devId = devId;
        msg.param1 = logoutAfter ? 1 : 0;
        SendRequest(msg);
    }
    return found;
}

void CMonitorHandle::StartReplay(uint32_t devId, uint32_t channel, int32_t wndKey)
{
    if (!WndMade(wndKey, kKindLive)) {
        PostQueuedCall(QCoreApplication::instance(), [=] { StartReplay(devId, channel, wndKey); });
        return;
    }
    CLiveWndGuard records(*m_context);
    CPlayWndInfo* wnd = FindWnd(wndKey, kKindLive);
    if (!wnd)
        return;
    // Replay asks for the playback right, whereas OpenVideo asks for the preview right; a user can
    // have one of them without the other. A refusal is shown as the window's title, and no message
    // goes out.
    if (!m_context->HasChannelRight(QString::fromStdString(ChannelKey(devId, int32_t(channel))), MenuRights::kPlayback)) {
        if (m_link)
            m_link->EmitSetWndTitle(wndKey, kCodeLive, NoPlaybackRightText());
        return;
    }
    Inner_Msg_t msg{};
    msg.msgId = MSG_INSTANT_PLAYBACK_START;
    msg.devId = devId;
    msg.value2 = wndKey;
    msg.addr1 = reinterpret_cast<uint64_t>(wnd->wndWidget);
    msg.addr2 = wnd->nativeWnd;
    msg.param1 = int32_t(channel);
    msg.param2 = 1;
    SendNotify(msg);
}

void CMonitorHandle::StopReplay(uint32_t devId, uint32_t channel)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_INSTANT_PLAYBACK_STOP;
    msg.devId = devId;
    msg.param1 = int32_t(channel);
    SendNotify(msg);
}

void CMonitorHandle::PauseReplay(uint32_t devId, uint32_t channel, bool pause)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_INSTANT_PLAYBACK_PAUSE;
    msg.devId = devId;
    msg.param1 = int32_t(channel);
    msg.param2 = pause ? 1 : 0;
    SendNotify(msg);
}

void CMonitorHandle::SeekReplay(uint32_t devId, uint32_t channel, uint32_t position)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_INSTANT_PLAYBACK_SEEK;
    msg.devId = devId;
    msg.param1 = int32_t(channel);
    msg.param2 = int32_t(position);
    SendNotify(msg);
}

// The kind in param2 and the channel in param3 are read back by OnTalkStartAck, which uses them to
// choose the talk flag to set in the device's record.
void CMonitorHandle::StartTalk(uint32_t devId, int32_t mode, int32_t talkKind, int32_t channel)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_START_TALK;
    msg.devId = devId;
    msg.param1 = mode;
    msg.param2 = talkKind;
    msg.param3 = channel;
    SendRequest(msg);
}

void CMonitorHandle::StopTalk(uint32_t devId, int32_t channel)
{
    Inner_Msg_t msg{};
    msg.msgId = MSG_STOP_TALK;
    msg.devId = devId;
    msg.param3 = channel;
    SendRequest(msg);
}

// ---- recording, pictures and sound ------------------------------------------------------------

int32_t CMonitorHandle::SwitchHandleRecord(int32_t wndKey)
{
    // Starts or stops a recording by hand. Returns 0 when a request was sent or the window has no
    // open video, -1 when no recording folder is set, and -2 when the disk has no room.
    CLiveWndGuard records(*m_context);
    CPlayWndInfo* wnd = FindWnd(wndKey, kKindLive);
    if (!wnd || wnd->state != 1)
        return 0;
    // The store decides whether this is a start or a stop, not the window's own flag, because the
    // recording belongs to the channel. Stopping comes before the folder and disk tests, so it
    // works on a full disk too.
    if (Store()->GetLocalRecordState(ChannelKey(wnd->devId, wnd->channel))) {
        StopHandleRecord(wnd);
        return 0;
    }
    const QString folder = m_context->HandleRecordPath;
    if (folder.isEmpty())
        return -1;
    // If space is short and overwriting is allowed, old files are recycled and the space is tested
    // once more, without a loop. First -2, then 0: recording starts. First -2, then anything else:
    // space becomes -1 and the caller gets -2.
    int space = toolFuction::CheckDiskSpace(folder, 1);
    if (space == -2 && m_context->isTimeCover) {
        CRecordFileManager::GetInstance()->StartRecycle(1, true);
        space = toolFuction::CheckDiskSpace(folder, 1) == 0 ? 0 : -1;
    }
    if (space != 0)
        return -2;
    StartHandleRecord(wnd);
    return 0;
}

// Expects a window that is not null. The window's key goes in contextId, where OnRecordAck looks
// for it; the recording flag and the icon change there, after the reply, and not here.
void CMonitorHandle::StartHandleRecord(CPlayWndInfo* wnd)
{
    CLiveWndGuard records(*m_context);
    Inner_Msg_t msg{};
    msg.msgId = MSG_START_LOCAL_RECORD;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.contextId = uint32_t(wnd->WndKey());
    msg.param2 = m_context->Record;
    SendRequest(msg);
}

void CMonitorHandle::StopHandleRecord(CPlayWndInfo* wnd)
{
    CLiveWndGuard records(*m_context);
    Inner_Msg_t msg{};
    msg.msgId = MSG_STOP_LOCAL_RECORD;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.contextId = uint32_t(wnd->WndKey());
    SendRequest(msg);
}

bool CMonitorHandle::CapturePicture(int32_t wndKey, const char* utf8Path, int32_t pictureFormat)
{
    CLiveWndGuard records(*m_context);
    CPlayWndInfo* wnd = FindWnd(wndKey, kKindLive);
    if (!wnd || wnd->playState != 1)
        return false;
    Inner_Msg_t msg{};
    msg.msgId = MSG_SNAPSHOT;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.value1 = pictureFormat;
    msg.param2 = 24;
    msg.param3 = wnd->wndKind;
    if (utf8Path) {
        // The conversion is given no buffer size, so the length is limited first, with one byte
        // left for the closing zero. A null utf8Path leaves text1 empty.
        const QByteArray path = QByteArray(utf8Path).left(sizeof msg.text1 - 1);
        toolFuction::Utf8ToAnsi(path.constData(), msg.text1);
    }
    SendNotify(msg);
    return true;
}

bool CMonitorHandle::OpenSound(CPlayWndInfo* wnd)
{
    CLiveWndGuard records(*m_context);
    Inner_Msg_t msg{};
    msg.msgId = MSG_SOUND_ON;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    // Tells the receiver whether this window's sound had been started before.
    msg.param2 = wnd->audioStarted ? 1 : 0;
    SendNotify(msg);
    return true;
}

bool CMonitorHandle::CloseSound(CPlayWndInfo* wnd)
{
    CLiveWndGuard records(*m_context);
    Inner_Msg_t msg{};
    msg.msgId = MSG_SOUND_OFF;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.param2 = 1;
    SendNotify(msg);
    return true;
}

bool CMonitorHandle::SetVideoColor(int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue)
{
    CLiveWndGuard records(*m_context);
    const int page = m_context->ActiveLivePage;
    // Checked before the page is used as an index into ActiveLiveWnd just below.
    if (page < 0 || page >= kLivePages)
        return false;
    CPlayWndInfo* wnd = m_context->GetWndInfo(page, m_context->ActiveLiveWnd[page]);
    if (!wnd || wnd->playState == 0)
        return false;
    Inner_Msg_t msg{};
    msg.msgId = MSG_SET_COLOR;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.param2 = brightness;
    msg.param3 = contrast;
    // These two fields carry picture values in this message: contextId is not a saved context and
    // seq is not a sequence number. Brightness and contrast take param2 and param3.
    msg.contextId = uint32_t(saturation);
    msg.seq = uint32_t(hue);
    SendNotify(msg);
    return true;
}

bool CMonitorHandle::GetVideoColor(CPlayWndInfo* wnd)
{
    CLiveWndGuard records(*m_context);
    if (!wnd || wnd->playState == 0)
        return false;
    Inner_Msg_t msg{};
    msg.msgId = MSG_GET_COLOR;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    SendNotify(msg);
    return true;
}

bool CMonitorHandle::SetVolume(CPlayWndInfo* wnd, int32_t volume)
{
    CLiveWndGuard records(*m_context);
    Inner_Msg_t msg{};
    msg.msgId = MSG_SET_VOLUME;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.param2 = volume;
    SendNotify(msg);
    return true;
}

bool CMonitorHandle::GetVolume(CPlayWndInfo* wnd)
{
    CLiveWndGuard records(*m_context);
    Inner_Msg_t msg{};
    msg.msgId = MSG_GET_VOLUME;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    SendNotify(msg);
    return true;
}

// ---- PTZ, stream switch, mouse ----------------------------------------------------------------

void CMonitorHandle::PtzControl(int32_t page, int32_t command, int32_t stopFlag, int32_t speed)
{
    CLiveWndGuard records(*m_context);
    if (page < 0 || page >= kLivePages)
        return;
    CPlayWndInfo* wnd = m_context->GetWndInfo(page, m_context->ActiveLiveWnd[page]);
    if (!wnd || wnd->state != 1)
        return;
    // Speed 0 means that the caller has no wish of its own, and the value set for this page is
    // used.
    if (speed == 0)
        speed = m_context->PtzSpeed[page];
    PTZ_RUN_STATE run{};
    // Stays -1 when the store has no run state for the channel. That matches none of the states
    // tested below, so the toggling commands then send their start code.
    int32_t runState = -1;
    if (Store()->GetPtzRunState(ChannelKey(wnd->devId, wnd->channel), run) == 0)
        std::memcpy(&runState, run.Data, sizeof runState);
    Inner_Msg_t msg{};
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.msgId = MSG_PTZ_OTHER;
    auto withParam3 = [&](int32_t code, int32_t value) {
        msg.param2 = code;
        msg.param3 = value;
    };
    if ((command >= 0 && command <= 3) || (command >= 32 && command <= 35) || command == 67 || command == 68 ||
        (command >= 4 && command <= 9)) {
        // Commands 4 to 9 go to the lens and the rest of this group to the direction message. Both
        // pass stopFlag on, because the movement runs until a second call ends it.
        msg.msgId = command >= 4 && command <= 9 ? MSG_PTZ_LENS : MSG_PTZ_DIRECTION;
        withParam3(command, speed);
        msg.value2 = stopFlag;
    } else if (command == 11) {
        // A preset is called once, on the press. The release arrives with a stopFlag other than 0
        // and would otherwise send the same call again.
        if (stopFlag != 0)
            return;
        withParam3(11, m_context->PtzPreset);
    } else if (command == 14) {
        withParam3(14, m_context->PtzCruise);
        msg.value2 = stopFlag;
    } else if (command == 15 || command == 16) {
        // These two commands are not sent as they are: 53 starts and 54 stops, and the value tells
        // them apart. Command 16 with a stopFlag of 1 is sent as 54 with value 2.
        withParam3(stopFlag ? 54 : 53, command == 15 ? m_context->PtzValue : 2);
    } else if (command == 40) {
        // Here, and for 44 and 48 below, one command works as a switch: the stored run state
        // decides between starting and stopping. In run state 4, command 40 is sent as 41;
        // otherwise it stays 40.
        msg.param2 = runState == 4 ? 41 : 40;
    } else if (command == 44) {
        withParam3(runState == 1 ? 45 : 44, 1);
    } else if (command == 48) {
        withParam3(runState == 2 ? 49 : 48, 1);
    } else if (command == 42 || command == 43 || command == 45 || command == 46 || command == 47 ||
               command == 49 || command == 53 || command == 54) {
        withParam3(command, 1);
    } else {
        // A code that belongs to no group, such as 10, is dropped without a message.
        return;
    }
    SendRequest(msg);
}

void CMonitorHandle::SwitchStreamType(int32_t wndKey)
{
    CLiveWndGuard records(*m_context);
    CPlayWndInfo* wnd = FindWnd(wndKey, kKindLive);
    if (!wnd || wnd->state != 1)
        return;
    const std::string key = ChannelKey(wnd->devId, wnd->channel);
    // The stream is left alone while the channel is being replayed.
    if (Store()->GetReplayState(key))
        return;
    const int mode = m_context->LiveShowMode;
    // Show modes 1, 2 and 3 want stream 1, and another mode wants stream 2. The value serves the
    // comparison below and is not sent with the request.
    const int32_t wanted = mode == 1 || mode == 2 || mode == 3 ? 1 : 2;
    LIVE_STREAM_ENTRY entry;
    if (!Store()->GetStreamEntry(key, entry))
        return;
    if (entry.OpenFlag != 1 || entry.RequestValue != 1 || entry.SixthValue != 1 || entry.Stream == wanted)
        return;
    // Written to the store before the request goes out. The test above needs a 1 here, so further
    // calls for this channel do nothing until the value has been set back, and one change of
    // layout does not send several requests.
    entry.SixthValue = 0;
    Store()->SetStreamEntry(key, entry);
    Inner_Msg_t msg{};
    msg.msgId = MSG_SWITCH_STREAM;
    msg.devId = wnd->devId;
    msg.param1 = wnd->channel;
    msg.addr1 = reinterpret_cast<uint64_t>(wnd->wndWidget);
    msg.addr2 = wnd->nativeWnd;
    msg.param2 = wndKey;
    SendRequest(msg);
}

void CMonitorHandle::SendMouseClick(int32_t wndKey, int32_t eventType, int32_t downUp, QPoint point,
                                    int32_t wndWidth, int32_t wndHeight)
{
    CLiveWndGuard records(*m_context);
    CPlayWndInfo* wnd = FindWnd(wndKey, kKindLive);
    if (!wnd || wnd->state != 1 || !Store()->IsDisplayChannel(int(wnd->devId), wnd->channel))
        return;
    CDeviceRef device(wnd->devId);
    // The window sizes are divisors below, so zero has to be ruled out. A picture size of 0 would
    // put each click in the corner.
    if (!device || device->PicWidth == 0 || device->PicHeight == 0 || wndWidth == 0 || wndHeight == 0)
        return;
    Inner_Msg_t msg{};
    msg.msgId = MSG_MOUSE_EVENT;
    msg.devId = wnd->devId;
    // Scales from window to device picture. With a picture 1920 wide and a window 640 wide, x =
    // 100 gives 1920 * 100 / 640 = 300. Multiplying first matters: 100 / 640 alone is 0 in whole
    // numbers.
    msg.param1 = device->PicWidth * point.x() / wndWidth;
    msg.param2 = device->PicHeight * point.y() / wndHeight;
    msg.param3 = eventType;
    msg.param4 = downUp;
    SendNotify(msg);
}

// ---- replies ----------------------------------------------------------------------------------

int32_t CMonitorHandle::OnLogicMsgAck(const Inner_Msg_t* request, const Inner_Msg_t* response)
{
    CLiveWndGuard records(*m_context);
    // Chosen by the request's id. The handlers take keys, channels and options from the request
    // and mostly just the result from the response; the swap is the exception and is read from the
    // response alone.
    switch (request->msgId) {
    case MSG_CLOSE_VIDEO:
        OnCloseAck(*request);
        break;
    case MSG_CLOSE_DEVICE_VIDEOS:
        OnCloseDevAck(*request, *response);
        break;
    case MSG_SWAP_VIDEOS:
        OnSwapWndAck(*response);
        break;
    case MSG_START_LOCAL_RECORD:
    case MSG_STOP_LOCAL_RECORD:
        OnRecordAck(*request);
        break;
    case MSG_SWITCH_STREAM:
        OnReopenAck(*request, *response);
        break;
    case MSG_LOGIN_DEVICE:
        OnLoginAck(*request, *response);
        break;
    case kMsgTalkStart:
        OnTalkStartAck(*request, *response);
        break;
    case kMsgTalkStop:
        OnTalkStopAck(*request, *response);
        break;
    default:
        break;
    }
    return 0;
}

void CMonitorHandle::SetTreeIconIdle(const DEVICE_INFO& device, int32_t channel)
{
    if (!m_link)
        return;
    if (IsSingleCamera(device))
        m_link->EmitSetChannelImage(uint32_t(device.ID), channel, 0, true, false);
    else
        m_link->EmitSetChannelImage(uint32_t(device.ID), channel, 1, false, false);
}

void CMonitorHandle::OnCloseAck(const Inner_Msg_t& request)
{
    const int32_t key = request.param2;
    {
        CDeviceRef device(request.devId);
        LIVE_STREAM_ENTRY entry;
        // The icon goes idle if the store has no stream entry for the channel or the entry is no
        // longer open. With the channel still open for another window it keeps its icon.
        if (device && (!Store()->GetStreamEntry(ChannelKey(request.devId, request.param1), entry) ||
                       entry.OpenFlag == 0))
            SetTreeIconIdle(*device, request.param1);
    }
    if (!m_link)
        return;
    // Picks the signal by the kind the request carried. Alarm windows use the alarm code, live and
    // tour windows the live one, and configuration and e-map windows get no reset signal.
    if (request.param4 == kKindAlarm) {
        if (FindWnd(key, kKindAlarm))
            m_link->EmitResetWnd(key, kCodeAlarm);
    } else if (request.param4 != kKindConfig && request.param4 != kKindEMap) {
        if (FindWnd(key, kKindLive))
            m_link->EmitResetWnd(key, kCodeLive);
    }
}

void CMonitorHandle::OnCloseDevAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    // A failed close also skips the logout that was to follow it.
    if (response.result != 0)
        return;
    // The device's windows were reset when the request was sent and no longer name it, so they
    // cannot be picked out here. The signal therefore goes to the live windows that are free,
    // including those that were free before.
    for (int page = 0; page < kLivePages; ++page)
        for (int wnd = 0; wnd < kLiveWnds; ++wnd)
            if (CPlayWndInfo* info = m_context->GetWndInfo(page, wnd); info && info->state == 0 && m_link)
                m_link->EmitResetWnd(page * 1000 + wnd, kCodeLive);
    // Second half of a logout begun in LogoutDevice or LoginOutDevice. Handle and vendor are 0
    // when CloseDevVideo sent the request, and hold the caller's values when LoginOutDevice did.
    if (request.param1 != 0) {
        Inner_Msg_t msg{};
        msg.msgId = MSG_LOGOUT_DEVICE;
        msg.devId = request.devId;
        msg.userPtr = request.userPtr;
        msg.param2 = request.param2;
        SendNotify(msg);
    }
}

void CMonitorHandle::OnSwapWndAck(const Inner_Msg_t& response)
{
    // In this reply devId holds the key of the source window, not a device, and value1 the key of
    // the target.
    const int32_t sourceKey = int32_t(response.devId);
    const int32_t targetKey = response.value1;
    CPlayWndInfo* source = FindWnd(sourceKey, kKindLive);
    CPlayWndInfo* target = FindWnd(targetKey, kKindLive);
    if (!source || !target)
        return;
    if (m_link) {
        // Looks crosswise on purpose: the source window is about to receive the target's video, so
        // the target's play state decides whether the source shows pictures or is cleared. It has
        // to be done before the copying below.
        if (target->playState != 0)
            m_link->EmitEnableRefreshWnd(sourceKey, false, kCodeLive);
        else
            m_link->EmitResetWnd(sourceKey, kCodeLive);
        if (source->playState != 0)
            m_link->EmitEnableRefreshWnd(targetKey, false, kCodeLive);
        else
            m_link->EmitResetWnd(targetKey, kCodeLive);
    }
    // An ordinary three-step swap through a scratch record; without it the first copy would
    // overwrite the source's state before the target could take it.
    CPlayWndInfo temp(0);
    temp.CopyPlayState(*source);
    source->CopyPlayState(*target);
    target->CopyPlayState(temp);
    if (m_link) {
        // The selection follows the video to the target window. The titles are read after the
        // swap, so each window gets the one its record holds now.
        m_link->EmitSetActiveWnd(targetKey);
        m_link->EmitSetWndTitle(sourceKey, kCodeLive, source->title);
        m_link->EmitSetWndTitle(targetKey, kCodeLive, target->title);
    }
}

void CMonitorHandle::OnRecordAck(const Inner_Msg_t& request)
{
    // Serves start and stop alike: the result is read from the store, so a failed start simply
    // shows as not recording.
    const bool recording = Store()->GetLocalRecordState(ChannelKey(request.devId, request.param1));
    int32_t icon = 0;
    if (CPlayWndInfo* wnd = FindWnd(int32_t(request.contextId), kKindLive)) {
        wnd->localRecording = recording;
        // Icon 3 means open and recording, 2 open without recording, and 0 is kept if the window
        // is gone or no longer open.
        if (wnd->state == 1)
            icon = recording ? 3 : 2;
    }
    CDeviceRef device(request.devId);
    if (!device || !m_link)
        return;
    if (IsSingleCamera(*device))
        m_link->EmitSetDevImage(request.devId, icon, true);
    else
        m_link->EmitSetChannelImage(request.devId, request.param1, icon, false, false);
}

// For a stream that failed: clears the windows that show the channel and leaves a reason in them.
// The message is signalled after the reset, so the text is the last thing each window receives.
void CMonitorHandle::ResetChannelWnds(uint32_t devId, int32_t channel, const QString& text)
{
    ForEachWnd([&](CPlayWndInfo& wnd, int32_t key, int code) {
        if (!wnd.IsSameChannel(devId, channel))
            return;
        if (m_link)
            m_link->EmitResetWnd(key, code);
        wnd.Reset();
        if (m_link)
            m_link->EmitSetWndMessage(key, code, text);
    });
    CDeviceRef device(devId);
    if (device)
        SetTreeIconIdle(*device, channel);
}

void CMonitorHandle::OnReopenAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    if (response.result != 0) {
        // The module's result is first turned into the codes OpenVideoErrorText knows; the raw
        // number would mostly end up as an unknown error.
        int32_t code = 0;
        toolFuction::ConvertOpenVideoError(response.result, code);
        ResetChannelWnds(request.devId, request.param1, OpenVideoErrorText(code));
        return;
    }
    LIVE_STREAM_ENTRY entry;
    // The store's entry says which stream runs now, as the request did not name one. The window
    // may have been closed in the meantime, hence the null test.
    CPlayWndInfo* wnd = FindWnd(request.param2, kKindLive);
    if (wnd && Store()->GetStreamEntry(ChannelKey(request.devId, request.param1), entry))
        wnd->streamType = entry.Stream;
}

void CMonitorHandle::OnLoginAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    {
        CDeviceRef device(request.devId);
        if (device) {
            CInitLanguage* language = CInitLanguage::GetInstance();
            const QString prefix =
                language->GetString("Oper.Device") + QStringLiteral("[%1]").arg(DeviceText(*device));
            QString text;
            bool log = false;
            if (response.result == 0) {
                text = prefix + language->GetString("Tip.Login success");
                log = true;
                if (m_link) {
                    const bool single = IsSingleCamera(*device);
                    // Just devices with DevFac 3 get tree items for alarm outputs. The channel
                    // count is a sum: with 16 channels and 4 extra ones, 20 items are asked for.
                    const int32_t outputs = device->DevFac == 3 ? device->AlarmOutChannel : 0;
                    m_link->EmitCreateDevChannelItem(device->TreeItem, request.devId,
                                                     device->TotalChannel + device->ExtraChannel, outputs, single);
                    m_link->EmitSetDevImage(request.devId, 0, single);
                    m_link->EmitLoginDevice(request.devId);
                }
            } else if (!device->LoginHandleNow()) {
                // Reached when the result is not 0 and the device has no login handle. A result
                // other than 0 with a handle present, such as an answer that it was logged in
                // already, writes no row.
                text = prefix + language->GetString("Tip.Login error");
                log = request.param1 != 1;
            }
            if (log && m_link) {
                Inner_Msg_t row{};
                row.param2 = kOperateLog;
                row.value1 = int32_t(Now());
                SetMsgText(row.text1, text);
                m_link->InsertOperateLog(row);
            }
        }
    }
    Inner_Msg_t saved{};
    // Taken out before the result is looked at, so the parked open of a failed login does not stay
    // in the map. A login sent by LoginDevice has saved nothing and ends here.
    if (TakeSavedContext(int32_t(request.contextId), &saved) != 0)
        return;
    // Results 0 and 1 correspond to kLoggedIn and kAlreadyIn of the login module. OpenVideo then
    // runs from the start and repeats its tests, because rights, window and login may have changed
    // while the login was running. Opens for configuration and e-map windows are not repeated.
    if ((response.result == 0 || response.result == 1) && saved.msgId == MSG_OPEN_VIDEO &&
        (saved.param3 == kKindLive || saved.param3 == kKindTour || saved.param3 == kKindAlarm))
        OpenVideo(saved.devId, uint32_t(saved.param1), uint32_t(saved.param2), saved.value2, uint32_t(saved.param3),
                  uint32_t(saved.value3));
}

void CMonitorHandle::OnTalkStartAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    if (response.result != 0) {
        toolFuction::DebugLog("------VAD_Start_Talk Failed %ld %d------\n", long(m_context->TalkDevice),
                              m_context->TalkChannel);
        m_context->TalkDevice = 0;
        m_context->TalkChannel = 0;
        return;
    }
    // Remembers who is being talked to; set on success, while a failed start clears both values.
    m_context->TalkDevice = int32_t(request.devId);
    m_context->TalkChannel = request.param3;
    CDeviceRef device(request.devId);
    if (!device)
        return;
    // The flags are changed on a copy and handed back with ModifyDevice, so the store stays the
    // one that alters its record. Kind 1 marks the device, kind 2 one channel from 0 to 63, kind 3
    // its own flag. A channel of 64 sets nothing.
    DEVICE_INFO changed(*device);
    if (request.param2 == 1)
        changed.DevTalkOn = 1;
    else if (request.param2 == 2 && request.param3 >= 0 && request.param3 < 64)
        changed.ChannelTalkOn[request.param3] = 1;
    else if (request.param2 == 3)
        changed.TalkKind3On = 1;
    Store()->ModifyDevice(int(request.devId), &changed);
    toolFuction::DebugLog("------VAD_Start_Talk Success %ld %d------\n", long(m_context->TalkDevice),
                          m_context->TalkChannel);
}

void CMonitorHandle::OnTalkStopAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    if (response.result != 0) {
        toolFuction::DebugLog("------VAD_Stop_Talk Failed %ld %d------\n", long(m_context->TalkDevice),
                              m_context->TalkChannel);
        return;
    }
    CDeviceRef device(request.devId);
    if (!device)
        return;
    DEVICE_INFO changed(*device);
    // A stop request carries no kind of talk, so the device flag, the flag of the named channel
    // and the kind 3 flag are cleared together.
    changed.DevTalkOn = 0;
    if (request.param3 >= 0 && request.param3 < 64)
        changed.ChannelTalkOn[request.param3] = 0;
    changed.TalkKind3On = 0;
    Store()->ModifyDevice(int(request.devId), &changed);
    toolFuction::DebugLog("------VAD_Stop_Talk success %ld %d------\n", long(m_context->TalkDevice),
                          m_context->TalkChannel);
    // Cleared after the log line above, which still prints the talk that has ended.
    m_context->TalkDevice = 0;
    m_context->TalkChannel = 0;
}

// ---- notifications ----------------------------------------------------------------------------

int32_t CMonitorHandle::OnLogicMsgNotify(const Inner_Msg_t* msg)
{
    CLiveWndGuard records(*m_context);
    switch (msg->msgId) {
    case NOTIFY_DEVICE_STATUS:
        return OnNotifyDevStatus(*msg);
    case NOTIFY_WINDOW_STATE:
        return OnNotifyWndState(*msg);
    case NOTIFY_STREAM_ERROR:
        return OnNotifyStreamError(*msg);
    case NOTIFY_STREAM_NO_DATA:
        return OnNotifyRefresh(*msg, true);
    case NOTIFY_STREAM_DATA_AGAIN:
        return OnNotifyRefresh(*msg, false);
    case NOTIFY_RECORD_FILE_DONE:
        return OnNotifyRecordState(*msg);
    case NOTIFY_DISK_LOW:
        CRecordFileManager::GetInstance()->StartRecycle(1, false);
        return 0;
    case NOTIFY_SNAPSHOT:
        return OnNotifySnapshot(*msg);
    case NOTIFY_PICTURES_DROPPED:
        if (m_link)
            m_link->EmitShowTipMessage(
                CInitLanguage::GetInstance()->GetString("Tip.Too many videos for this computer,some pictures are left out!"),
                true, 0);
        return 0;
    case NOTIFY_ALARM_LINKAGE:
        return OnNotifyAlarmLink(*msg);
    default:
        return 0;
    }
}

int32_t CMonitorHandle::OnNotifyAlarmLink(const Inner_Msg_t& msg)
{
    ALARM_CONTEXT context{};
    // The alarm's details wait in the global context under the id in param1. With none there,
    // nothing can be shown and the caller gets -1.
    if (m_context->TakeAlarmContext(uint32_t(msg.param1), context) != 0)
        return -1;
    // The context's copy of the linkage is ours from here on.
    std::unique_ptr<AlarmLinkConfig> config(context.Config);
    const bool began = msg.param3 == 1;
    // Without an open linkage or the alarm video dialog the rest is skipped, the e-map included,
    // since its part sits inside this block.
    if (config && config->Open == 1 && m_link && m_link->HasAlarmVideoDlg()) {
        if (m_context->PopDialog && began && config->HasPolicies())
            m_link->EmitShowAlarmVideoDlg();
        if (began)
            m_link->OnAlarmVideo(context);
        if (config->Emap != 0 && m_link->HasEMapDlg()) {
            if (m_context->PopEmap && began)
                m_link->EmitShowEmap();
            // Posted for the end of an alarm as well as its beginning, with param3 telling which,
            // so the map can take its mark away again. The pop-ups above react to the beginning
            // alone.
            m_link->PostEmapAlarm(context.DevID, int32_t(context.Channel), context.AlarmType != 0 ? 1 : 0, msg.param3);
        }
    }
    return 0;
}

int32_t CMonitorHandle::OnNotifyDevStatus(const Inner_Msg_t& msg)
{
    // The store is asked for the present state; the message just says that something changed.
    const int state = Store()->GetDevLoginState(int(msg.devId));
    if (state != kStateLoggedIn) {
        CDeviceRef device(msg.devId);
        if (device) {
            CHostLoginReport::Send(device->Status);
            toolFuction::DebugLog("------CMonitorHandle::OnNotifyDevStatus----\n");
            // A value other than 0 is the login handle that was lost and still has to be logged
            // out. With 0 the status changed without a lost login, so no logout is sent and no
            // window is set waiting.
            if (msg.userPtr != 0) {
                Inner_Msg_t logout{};
                logout.msgId = MSG_LOGOUT_DEVICE;
                logout.devId = msg.devId;
                logout.userPtr = msg.userPtr;
                logout.param2 = kVendorLostConnection;
                SendNotify(logout);
                toolFuction::DebugLog("------CMonitorHandle::OnNotifyDevStatus VAD_LoginOut_Device----\n");
                NotifyDevLogout(msg.devId);
                for (int page = 0; page < kLivePages; ++page)
                    for (int index = 0; index < kLiveWnds; ++index) {
                        CPlayWndInfo* wnd = m_context->GetWndInfo(page, index);
                        if (!wnd || wnd->wndKind != kKindLive || wnd->devId != msg.devId)
                            continue;
                        // The record is not reset here: device, channel, stream and recording flag
                        // stay for ReopenWaitingWnds, which needs them to restore the picture.
                        // Tour windows are not marked, as their kind differs.
                        wnd->reconnectWait = true;
                        if (m_link) {
                            m_link->EmitEnableRefreshWnd(wnd->WndKey(), true, kCodeLive);
                            m_link->EmitStartReconnectTimer();
                        }
                    }
            }
            if (m_link && m_link->HasEMapDlg())
                m_link->PostEmapDeviceStatus(msg.devId);
            if (m_link)
                m_link->EmitLogoutDevice(msg.devId, device->OrgID);
        }
    } else {
        toolFuction::DebugLog("OnNotifyDevStatus %p", reinterpret_cast<const void*>(&CHostLoginReport::Send));
        // Reports 0 for a device that is logged in, where the other branch reports the device's
        // status.
        CHostLoginReport::Send(0);
        if (m_link)
            m_link->EmitLoginDevice(msg.devId);
        ReopenWaitingWnds(msg.devId);
    }
    if (m_link)
        m_link->EmitOnLogicMsgNotify(msg);
    return 0;
}

void CMonitorHandle::ReopenWaitingWnds(uint32_t devId)
{
    for (int page = 0; page < kLivePages; ++page)
        for (int index = 0; index < kLiveWnds; ++index) {
            CPlayWndInfo* wnd = m_context->GetWndInfo(page, index);
            if (!wnd || !wnd->reconnectWait || wnd->devId != devId)
                continue;
            // These values are copied out first because the Reset below wipes them from the
            // record.
            const uint32_t channel = uint32_t(wnd->channel);
            const uint32_t stream = uint32_t(wnd->streamType);
            const uint32_t autoSwitch = uint32_t(wnd->autoSwitch);
            const bool recording = wnd->localRecording;
            // The stream the window showed went with the lost login: open it afresh.
            wnd->Reset();
            // Set again after the reset so that a failed attempt does not free the window:
            // OnNotifyWndState keeps a waiting record, and the mark goes when the video has
            // opened.
            wnd->reconnectWait = true;
            OpenVideo(devId, channel, stream, page * 1000 + index, kKindLive, autoSwitch);
            // A recording that the lost stream ended goes on in a new file, as the page's reconnect pass does.
            if (recording && wnd->state == 1 && wnd->devId == devId) {
                // OpenVideo returns nothing, so the state and device in the record show whether
                // the open was really sent. Without that test a recording would be started for a
                // window that was refused.
                wnd->localRecording = true;
                StartHandleRecord(wnd);
            }
        }
}

bool CMonitorHandle::HasPreviewRight(uint32_t devId, int32_t channel) const
{
    return m_context->HasChannelRight(QString::fromStdString(ChannelKey(devId, channel)), MenuRights::kPreview);
}

QString CMonitorHandle::NoPlaybackRightText()
{
    return CInitLanguage::GetInstance()->GetString(QStringLiteral("toolFuction.No right to play back this channel"));
}

QString CMonitorHandle::NoPreviewRightText()
{
    return CInitLanguage::GetInstance()->GetString(QStringLiteral("toolFuction.No right to preview this channel"));
}

QString CMonitorHandle::OpenVideoErrorText(int32_t code)
{
    const char* key = "toolFuction.Unknown error!";
    // The codes come from ConvertOpenVideoError or straight from a window state message. One that
    // is not listed, such as -4, keeps the unknown error text.
    switch (code) {
    case 0: key = "toolFuction.Success!"; break;
    case -3: key = "toolFuction.The device is not online!"; break;
    case -5: key = "toolFuction.Network time out"; break;
    case -7: key = "toolFuction.Can't find the device!"; break;
    case -11: key = "toolFuction.Error Happens When Open Channel"; break;
    case -12: key = "toolFuction.Connect Camera Failed!"; break;
    case -13: key = "toolFuction.The digi channel has not connected!"; break;
    case -14: key = "toolFuction.Camera Is Opened"; break;
    default: break;
    }
    return CInitLanguage::GetInstance()->GetString(key);
}

int32_t CMonitorHandle::OnNotifyWndState(const Inner_Msg_t& msg)
{
    const uint32_t kind = uint32_t(msg.value1);
    const int code = KindCode(kind);
    const int32_t key = msg.param4;
    CPlayWndInfo* wnd = FindWnd(key, kind);
    const std::string channelKey = ChannelKey(msg.devId, msg.param1);
    LIVE_STREAM_ENTRY entry;
    // Done before the early returns and for failures too. OpenVideo refuses a live open while
    // LiveFlag is 0, so a path that skipped this would leave the channel blocked.
    if (Store()->GetStreamEntry(channelKey, entry)) {
        entry.LiveFlag = 1;
        Store()->SetStreamEntry(channelKey, entry);
    }
    // The window was given another channel, or freed, before the answer came. A video that did
    // open belongs to no window now and is closed; a failure needs nothing. The window's present
    // video is not touched either way.
    if (wnd && !wnd->IsSameChannel(msg.devId, msg.param1)) {
        if (msg.param2 == 0) {
            Inner_Msg_t close{};
            close.msgId = MSG_CLOSE_VIDEO;
            close.devId = msg.devId;
            close.param1 = msg.param1;
            close.param2 = key;
            close.addr1 = reinterpret_cast<uint64_t>(wnd->wndWidget);
            close.param4 = wnd->wndKind;
            SendRequest(close);
        }
        return 0;
    }
    if (msg.param2 == 0) {
        CDeviceRef device(wnd ? wnd->devId : 0);
        if (!wnd || !device)
            return 0;
        const bool single = IsSingleCamera(*device);
        if (m_link)
            m_link->EmitSetChannelImage(wnd->devId, wnd->channel, single ? 2 : 0, single, false);
        // The waiting is over once pictures are coming; a later failure then frees the window in
        // the usual way.
        wnd->reconnectWait = false;
        if (kind == kKindAlarm)
            wnd->alarmOpenTime = Now();
        wnd->title = QStringLiteral("%1:%2").arg(DeviceText(*device),
                                                  Store()->GetChannelName(int(wnd->devId), wnd->channel));
        if (m_link) {
            m_link->EmitSetWndTitle(key, code, wnd->title);
            m_link->EmitEnableRefreshWnd(key, false, code);
        }
        return 0;
    }
    const QString text = OpenVideoErrorText(msg.param2);
    // The code for a camera that is already open. The record is freed if another window of the
    // same group shows the same video. If none does, the open video may be this window's own, so
    // the record is kept.
    if (wnd && msg.param2 == -14) {
        bool shownElsewhere = false;
        // There is a single configuration window and none to compare it with, so its record is
        // freed straight away.
        if (kind == kKindConfig) {
            shownElsewhere = true;
        } else if (kind == kKindAlarm) {
            for (int index = 0; index < kAlarmWnds && !shownElsewhere; ++index) {
                CPlayWndInfo* other = m_context->GetAlarmWndInfo(index);
                shownElsewhere = other && other != wnd && other->IsSameVideo(*wnd);
            }
        } else {
            for (int page = 0; page < kLivePages; ++page)
                for (int index = 0; index < kLiveWnds && !shownElsewhere; ++index) {
                    CPlayWndInfo* other = m_context->GetWndInfo(page, index);
                    shownElsewhere = other && other != wnd && other->IsSameVideo(*wnd);
                }
        }
        if (shownElsewhere)
            wnd->Reset();
    } else if (wnd && !wnd->reconnectWait) {
        // Other failures free the window, except while it waits for a lost device: its record is
        // needed for the next attempt.
        wnd->Reset();
    }
    if (m_link)
        m_link->EmitSetWndMessage(key, kind == kKindAlarm ? 1 : 0, text);
    return 0;
}

int32_t CMonitorHandle::OnNotifyStreamError(const Inner_Msg_t& msg)
{
    // In this message the reason is in param2 and the channel in value1.
    const char* key = msg.param2 == -1 ? "toolFuction.Rtsp error!" : "toolFuction.Unknown error!";
    ResetChannelWnds(msg.devId, msg.value1, CInitLanguage::GetInstance()->GetString(key));
    return 0;
}

int32_t CMonitorHandle::OnNotifyRefresh(const Inner_Msg_t& msg, bool noVideo)
{
    if (!m_link)
        return 0;
    // value2 says where the stream is shown: 1 is one of the nine playback windows, 0 live,
    // configuration and e-map windows, and other values are ignored. The last argument of the
    // signal is the matching window code, 2 for playback.
    if (msg.value2 == 1) {
        for (int index = 0; index < 9; ++index)
            if (CPlayWndInfo* wnd = m_context->GetPlaybackWndInfo(index);
                wnd && wnd->IsSameChannel(msg.devId, msg.value1))
                m_link->EmitEnableRefreshWnd(index, noVideo, 2);
        return 0;
    }
    if (msg.value2 != 0)
        return 0;
    // A live window whose stream stopped says so until pictures come again; without it the window
    // would go on showing its last picture as if it were live.
    const QString sign = noVideo ? CInitLanguage::GetInstance()->GetString("LiveView.The video stream stopped")
                                 : QString();
    for (int page = 0; page < kLivePages; ++page)
        for (int index = 0; index < kLiveWnds; ++index)
            if (CPlayWndInfo* wnd = m_context->GetWndInfo(page, index);
                wnd && wnd->IsSameChannel(msg.devId, msg.value1)) {
                m_link->EmitSetWndMessage(page * 1000 + index, kCodeLive, sign);
                m_link->EmitEnableRefreshWnd(page * 1000 + index, noVideo, kCodeLive);
            }
    // Configuration and e-map windows just have their refresh switched; the notice is given to
    // live windows.
    if (CPlayWndInfo* cfg = m_context->GetCfgWndInfo(); cfg && cfg->IsSameChannel(msg.devId, msg.value1))
        m_link->EmitEnableRefreshWnd(0, noVideo, 4);
    for (int index = 0; index < 2; ++index)
        if (CPlayWndInfo* wnd = m_context->GetEMapWndInfo(index); wnd && wnd->IsSameChannel(msg.devId, msg.value1))
            m_link->EmitEnableRefreshWnd(index, noVideo, 5);
    return 0;
}

namespace {

void IndexFile(const DEVICE_INFO& device, const QString& path, uint8_t picture, uint8_t type, int32_t channel,
               uint32_t start, uint32_t stop, int64_t bytes)
{
    RECORD_FILE_INFO record{};
    record.devID = device.ID;
    record.bPicture = picture;
    record.recordType = type;
    record.channelNo = uint8_t(channel & 0xFF);
    record.startTime = start;
    record.endTime = stop;
    SetMsgText(record.filePath, path);
    // Stored in whole kilobytes, rounded down: 1,500,000 bytes become 1464.
    record.fileSize = int32_t(bytes / 1024);
    std::memcpy(record.ip, device.Adress, 64);
    // An address that fills the whole field would leave the copy without an end, so the last byte
    // is set to zero.
    record.ip[63] = 0;
    CRecordFileManager::GetInstance()->AddRecordFile(record);
}

}  // namespace

int32_t CMonitorHandle::OnNotifyRecordState(const Inner_Msg_t& msg)
{
    CPlayWndInfo* wnd = m_context->FindWndInfo(int(msg.devId), msg.param1);
    CDeviceRef device(msg.devId);
    if (!device)
        return 0;
    const int reason = msg.param2;
    // Reasons 0, 2 and 3 end the recording. With another reason a file is finished but recording
    // goes on, so the state stays on and the recording icon is kept.
    const bool recording = reason != 0 && reason != 2 && reason != 3;
    // A recording ended by a lost connection: the live module has set the channel's state, and a window
    // that waits for its device keeps its recording, to go on with it once the device is back.
    const bool lost = reason == 3;
    if (!lost)
        Store()->SetLocalRecordState(ChannelKey(msg.devId, msg.param1), recording);
    int32_t icon = 0;
    if (wnd) {
        if (!lost || !wnd->reconnectWait)
            wnd->localRecording = recording;
        // Icon 3 while recording goes on and 2 when it has stopped; with no window for the channel
        // it stays 0.
        icon = recording ? 3 : 2;
    }
    if (reason == 2 && m_link)
        m_link->EmitShowTipMessage(
            CInitLanguage::GetInstance()->GetString(
                "Tip.The disk is full,so all the handle record is stoped,please remove the files in the disk!"),
            true, 0);
    const QString folder = QString::fromUtf8(store::FieldText(msg.text2).c_str());
    // The message brings folder and file name separately, and they are joined by a helper that can
    // return an empty path. The test below then leaves the disk and the index alone, which matters
    // because a small file is deleted here.
    const QString path = CSafeFileName::InsideFolder(folder, QString::fromUtf8(store::FieldText(msg.text1).c_str()));
    QFileInfo file(path);
    if (!path.isEmpty() && file.exists()) {
        if (file.size() <= kSmallestKeptFile)
            QFile::remove(path);
        else
            IndexFile(*device, path, 0, kManualRecord, msg.param1, uint32_t(msg.value1), uint32_t(msg.value2),
                      file.size());
    }
    // After a lost connection the icon is left as it is, since the recording may go on when the
    // device is back.
    if (reason != 3 && m_link) {
        if (IsSingleCamera(*device))
            m_link->EmitSetDevImage(msg.devId, icon, true);
        else
            m_link->EmitSetChannelImage(msg.devId, msg.param1, icon, false, false);
    }
    return 0;
}

int32_t CMonitorHandle::OnNotifySnapshot(const Inner_Msg_t& msg)
{
    if (msg.result != 0)
        return 0;
    CDeviceRef device(msg.devId);
    const QString path = QString::fromUtf8(store::FieldText(msg.text1).c_str());
    QFileInfo file(path);
    // A picture whose file is not there, or whose device has gone, is not indexed; the index entry
    // needs the device's id and address.
    if (!device || path.isEmpty() || !file.exists())
        return 0;
    // Types 30 and 31 are both filed as 21; others keep their number.
    const uint8_t type = msg.param2 == 30 || msg.param2 == 31 ? 21 : uint8_t(msg.param2);
    // A picture has one moment, so value1 serves as start and end time. The 1 before the type
    // marks the entry as a picture, where recordings pass 0.
    IndexFile(*device, path, 1, type, msg.param1, uint32_t(msg.value1), uint32_t(msg.value1), file.size());
    return 0;
}
