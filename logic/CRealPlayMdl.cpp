/*
 * Runs live video, local recording, snapshots and instant playback, with one session for each
 * device and channel. Page messages reach a handler on the module's own thread, which finds the
 * session, acts on it and posts the outcome to the page. Slow opens run on worker threads and
 * return as kOpenDone; meanwhile other messages wait in m_held so that their order survives.
 * Timers and library callbacks post internal messages into the same inbox instead of stopping
 * streams themselves. m_sessionLock guards the session map, and the store keeps a stream entry
 * under the same key, which has to follow the session's stream.
 */
#include "logic/CRealPlayMdl.h"

#include <ctime>
#include <vector>

#include <QDateTime>
#include <QDir>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/toolFuction.h"
#include "logic/CCallbackTargets.h"
#include "logic/CDeviceRef.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CRealPlaySession.h"
#include "logic/CSafeFileName.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"
#include "platform/Platform.h"
#include "store/COrgDataStore.h"
#include "store/LiveStreamEntry.h"
#include "store/RecordQueryCond.h"

namespace {

using Targets = CCallbackTargets<CRealPlayMdl>;

constexpr int kReasonStopped = 0;
constexpr int kReasonFileSplit = 1;
constexpr int kReasonDiskFull = 2;
constexpr int kReasonLoggedOut = 3;
constexpr int kEventRealCapture = 24;
constexpr uint32_t kMinimumFreeMiB = 1;
constexpr int32_t kDefaultPackMinutes = 30;
constexpr uint32_t kCurrentRecordFormat = 0xFFFFFFFFu;

// Work handed to the module's own thread; never seen outside its inbox.
enum InternalMsg : uint32_t {
    kSearchAnswer = 0x10001,   // addr1 the search's token, param2 the count
    kInstantEnd,               // devId, param1 channel
    kStreamCheck,
    kDiskFull,
    kFileSplit,
    kStreamEvent,              // addr1 stream handle, param1 event code
    kOpenDone,                 // the open's message, result its result
};

// The test is a range over InternalMsg, so the enum's order matters: a new background message
// belongs between kSearchAnswer and kStreamEvent. kOpenDone lies outside it because a held
// kOpenDone could not release the messages that wait for it.
bool IsBackgroundTurn(uint32_t msgId)
{
    return msgId >= kSearchAnswer && msgId <= kStreamEvent;
}

int32_t OpenState(int32_t result)
{
    // Result 1 is passed on as state 1 although FinishOpen records the stream as open; AfterOpen
    // then skips the snapshot and the widget, which need state 0. Other results go through the
    // error conversion.
    int32_t state = 0;
    if (result == 1)
        state = 1;
    else
        toolFuction::ConvertOpenVideoError(result, state);
    return state;
}

// Gives each window kind a bit of ScreenMask: kind 1 gives 1, kind 2 gives 2, kind 3 gives 4.
// Kinds outside 1 to 31 give 0 and add nothing to the mask; the upper bound keeps the shift clear
// of the sign bit.
int32_t KindBit(int32_t kind)
{
    return kind >= 1 && kind <= 31 ? int32_t(1u << (kind - 1)) : 0;
}

LIVE_STREAM_ENTRY ReadEntry(const std::string& key)
{
    LIVE_STREAM_ENTRY entry;
    COrgDataStore::GetInstance()->GetStreamEntry(key, entry);
    return entry;
}

void ResetEntry(const std::string& key)
{
    COrgDataStore::GetInstance()->SetStreamEntry(key, LIVE_STREAM_ENTRY());
}

QString CaptureTag(int eventCode)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    switch (eventCode) {
    case kEventRealCapture:
        return QStringLiteral("[RealCapture]");
    case 2:
    case 22:
        return QLatin1Char('[') + language->GetString("Alarm.Motion") + QLatin1Char(']');
    case 31:
        return QLatin1Char('[') + language->GetString("Alarm.Shelter") + QLatin1Char(']');
    case 30:
        return QLatin1Char('[') + language->GetString("Alarm.Lost") + QLatin1Char(']');
    default:
        return QLatin1Char('[') + language->GetString("Alarm.AlarmSensor") + QLatin1Char(']');
    }
}

}  // namespace

CRealPlayMdl::CRealPlayMdl(CProcessBase* owner, const CLiveServices& services)
    : CWorkerMdl(owner), m_services(services), m_token(Targets::Add(this)),
      m_diskCheck(kCheckMs, [this] { return DiskCheckTurn(); }),
      m_streamCheck(kCheckMs, [this] { return StreamCheckTurn(); }),
      m_streamEvents(kStreamEventMs, [this] { return StreamEventTurn(); })
{
    // The library gets m_token rather than this object's address, and the callback looks the
    // module up by it, so a call that comes after the destructor's RemoveAll does not reach a
    // destroyed object. The disk check and the stream-event timer are not started here: a
    // recording and a queued event start them.
    CSdkManager* sdk = m_services.Sdk();
    for (CNetSdkWrapper* net = sdk->FirstNetSdk(); net; net = sdk->NextNetSdk())
        net->SetMessageCallback(kStreamMessageKind, reinterpret_cast<void*>(&StreamMessageCallback), m_token);
    m_streamCheck.Start();
}

CRealPlayMdl::~CRealPlayMdl()
{
    // No library callback reaches the module from here on.
    Targets::RemoveAll(this);
    // The timers and the open workers post into the module's inbox, and the worker jobs hold
    // `this`, so they end before the module's own thread does. The sessions go last, when no
    // handler can be using one.
    m_diskCheck.Stop();
    m_streamEvents.Stop();
    m_streamCheck.Stop();
    m_openWorkers.Stop();
    Stop(kWaitForever);
    ClearSessions();
}

// An empty function selects the real source: the system time in Now and toolFuction::GetDiskSpace
// in DiskCheckTurn.
void CRealPlayMdl::SetCheckServices(FreeSpaceQuery freeSpace, Clock clock)
{
    m_freeSpace = std::move(freeSpace);
    m_clock = std::move(clock);
}

uint32_t CRealPlayMdl::Now() const
{
    return m_clock ? m_clock() : uint32_t(std::time(nullptr));
}

// Device 12 with channel 3 gives "12:3". The session map, the store's entries and m_openingKeys
// share this form, so a change here has to suit them all.
std::string CRealPlayMdl::SessionKey(uint32_t deviceId, uint32_t channel)
{
    return QStringLiteral("%1:%2").arg(deviceId).arg(channel).toStdString();
}

CRealPlayMdl::SessionPtr CRealPlayMdl::FindSession(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_sessionLock);
    auto it = m_sessions.find(key);
    return it == m_sessions.end() ? nullptr : it->second;
}

// A session without a stream has handle 0, so a search for 0 could return an unrelated session;
// HandleStreamEvent rules that value out before it calls.
CRealPlayMdl::SessionPtr CRealPlayMdl::FindSessionByHandle(int64_t streamHandle)
{
    std::lock_guard<std::mutex> guard(m_sessionLock);
    for (const auto& [key, session] : m_sessions)
        if (session->StreamHandle() == streamHandle)
            return session;
    return nullptr;
}

void CRealPlayMdl::AddSession(const std::string& key, const SessionPtr& session)
{
    std::lock_guard<std::mutex> guard(m_sessionLock);
    m_sessions[key] = session;
}

void CRealPlayMdl::RemoveSession(const std::string& key)
{
    // Declared before the guard and so destroyed after it: if this is the last reference, the
    // session's destructor runs with m_sessionLock already released.
    SessionPtr gone;
    std::lock_guard<std::mutex> guard(m_sessionLock);
    auto it = m_sessions.find(key);
    if (it == m_sessions.end())
        return;
    gone = std::move(it->second);
    m_sessions.erase(it);
}

void CRealPlayMdl::ClearSessions()
{
    // The swap empties the map under the lock, and the sessions it held are let go after the lock
    // is released.
    std::map<std::string, SessionPtr> gone;
    {
        std::lock_guard<std::mutex> guard(m_sessionLock);
        gone.swap(m_sessions);
    }
}

int CRealPlayMdl::OnRequest(const Inner_Envelope_t& envelope)
{
    // A held request gets no answer yet; ReleaseHeld dispatches it again later and its handler
    // answers then. The handlers here send the success response themselves through Respond, and
    // return non-zero without one when they refuse.
    if (HoldBehindOpens(envelope))
        return 0;
    switch (envelope.msg.msgId) {
    case MSG_CLOSE_VIDEO:
        return HandleCloseVideo(envelope);
    case MSG_CLOSE_DEVICE_VIDEOS:
        return HandleCloseVideoByDevID(envelope);
    case MSG_SWAP_VIDEOS:
        return HandleSwapWindow(envelope);
    case MSG_START_LOCAL_RECORD:
        return HandleStartRecord(envelope);
    case MSG_STOP_LOCAL_RECORD:
        return HandleStopRecord(envelope);
    case MSG_SWITCH_STREAM:
        return HandleSwitchStream(envelope);
    default:
        return CWorkerMdl::OnRequest(envelope);
    }
}

int CRealPlayMdl::OnNotify(const Inner_Envelope_t& envelope)
{
    if (HoldBehindOpens(envelope))
        return 0;
    const Inner_Msg_t& msg = envelope.msg;
    switch (msg.msgId) {
    case MSG_OPEN_VIDEO:
        HandleOpenVideo(msg);
        break;
    case MSG_SNAPSHOT:
        HandleCapture(msg);
        break;
    case MSG_SOUND_ON:
    case MSG_SOUND_OFF:
    case MSG_SET_COLOR:
    case MSG_SET_VOLUME:
        HandleSoundAndPicture(msg);
        break;
    case MSG_GET_COLOR:
        HandleGetColor(msg);
        break;
    case MSG_GET_VOLUME:
        HandleGetVolume(msg);
        break;
    case MSG_RECTANGLE_REGION:
        HandleRectangle(msg);
        break;
    case MSG_DIGITAL_ZOOM:
        HandleDigitalZoom(msg);
        break;
    case MSG_ANALYSIS_RULE:
    case MSG_ANALYSIS_LINE:
    case MSG_ANALYSIS_HUM:
        HandleAnalysis(msg);
        break;
    case MSG_CLOSE_LOGGED_OUT_VIDEOS:
        HandleDevLogout(msg);
        break;
    case MSG_INSTANT_PLAYBACK_START:
        HandleQueryReplay(envelope);
        break;
    case MSG_INSTANT_PLAYBACK_STOP:
        HandleStopReplay(msg);
        break;
    case MSG_INSTANT_PLAYBACK_PAUSE:
        HandlePauseReplay(msg);
        break;
    case MSG_INSTANT_PLAYBACK_SEEK:
        HandleSeekReplay(msg);
        break;
    default:
        HandleInternal(msg);
        break;
    }
    return 0;
}

void CRealPlayMdl::Respond(const Inner_Envelope_t& request)
{
    Inner_Envelope_t response{};
    MakeResponse(request, response, 0);
    SendMsg(response, nullptr);
}


// The note carries the open's values back in other fields: the kind from param3 travels in value1,
// and value2 travels in param4.
void CRealPlayMdl::PostWndState(const Inner_Msg_t& open, int32_t state)
{
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_WINDOW_STATE;
    msg.devId = open.devId;
    msg.param1 = open.param1;
    msg.param2 = state;
    msg.param4 = open.value2;
    msg.value1 = open.param3;
    PostToPage(msg, ModuleId_RealPlay);
}

void CRealPlayMdl::PostRecordDone(uint32_t deviceId, uint32_t channel, int reason, uint32_t start, uint32_t stop,
                                  const QString& file, const QString& folder)
{
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_RECORD_FILE_DONE;
    msg.devId = deviceId;
    msg.param1 = int32_t(channel);
    msg.param2 = reason;
    msg.value1 = int32_t(start);
    msg.value2 = int32_t(stop);
    SetMsgText(msg.text1, file);
    SetMsgText(msg.text2, folder);
    PostToPage(msg, ModuleId_RealPlay);
}

void CRealPlayMdl::PostRecordDone(const CRealPlaySession& session, int reason)
{
    PostRecordDone(session.DeviceId(), session.Channel(), reason, session.RecordStartTime(),
                   session.RecordStopTime(), session.RecordFileName(), session.RecordFolder());
}

// Does nothing for a session that is not recording, so callers need not ask first. The stop comes
// before the report because PostRecordDone reads the stop time from the session.
void CRealPlayMdl::EndRecording(CRealPlaySession& session, int reason)
{
    if (!session.Recording())
        return;
    session.StopRecord();
    // Set here, in order with the next start on this thread; the page's later note of the end may come after it.
    COrgDataStore::GetInstance()->SetLocalRecordState(SessionKey(session.DeviceId(), session.Channel()), false);
    PostRecordDone(session, reason);
}

void CRealPlayMdl::HandleOpenVideo(const Inner_Msg_t& msg)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    DEVICE_INFO* device = store->GetDeviceInfo(int(msg.devId));
    const uint32_t channel = uint32_t(msg.param1);
    const std::string key = SessionKey(msg.devId, channel);
    const LIVE_STREAM_ENTRY entry = ReadEntry(key);
    const int32_t kind = msg.param3;
    int32_t state = 0;
    SessionPtr session;
    // A channel already open with the same stream is refused with -14, except for kinds 2 and 4,
    // which may join it. With stream 0 open, an open of stream 0 for kind 1 ends here, while one
    // of stream 1, or one for kind 2, goes on to the device and login checks.
    if (entry.OpenFlag == 1 && entry.Stream == msg.param2 && kind != 2 && kind != 4) {
        state = -14;
    } else if (!device) {
        state = -7;
    } else if (store->GetDevLoginState(int(msg.devId)) != 2) {
        state = -3;
    } else {
        session = FindSession(key);
        if (!session) {
            session = std::make_shared<CRealPlaySession>(msg.devId, channel, m_services);
            AddSession(key, session);
        }
        // A running stream is shared: the window is added to it and its kind joins ScreenMask,
        // while the entry's Stream stays as it is even if the message asked for another one.
        if (session->StreamHandle() != 0) {
            LIVE_STREAM_ENTRY shown = ReadEntry(key);
            shown.ScreenMask |= KindBit(kind);
            store->SetStreamEntry(key, shown);
            session->AddDisplayWnd(msg.addr1, msg.addr2, kind);
        } else {
            session->SetStreamType(uint32_t(msg.param2));
            // GetDeviceInfo hands out a counted reference, and this early return has to give it
            // back just as the common exit below does.
            if (device)
                device->Release();
            OpenAside(msg, session);
            return;
        }
    }
    if (device)
        device->Release();
    AfterOpen(msg, session, state);
}

// The state goes out first, so that the page hears of the open before it gets the snapshot taken
// from it.
void CRealPlayMdl::AfterOpen(const Inner_Msg_t& msg, const SessionPtr& session, int32_t state)
{
    PostWndState(msg, state);
    if (state != 0 || !session)
        return;
    if (msg.value1 != 0)
        CaptureAfterOpen(*session, msg);
    if (msg.value4 != 0)
        session->SetWndWidget(msg.addr1, uint64_t(msg.value4));
}

void CRealPlayMdl::OpenAside(const Inner_Msg_t& msg, const SessionPtr& session)
{
    // The key is entered before the job is queued, so that what arrives from now on is ordered
    // behind this open. The job does no more than OpenVideo and PostInternal; the store and the
    // held queue are left to FinishOpen on the module's thread. The captured pointer keeps the
    // session alive meanwhile.
    m_openingKeys.insert(SessionKey(msg.devId, uint32_t(msg.param1)));
    const bool queued = m_openWorkers.Run([this, msg, session] {
        Inner_Msg_t done = msg;
        done.result = session->OpenVideo(msg.addr1, msg.addr2, uint32_t(msg.value2), msg.param3);
        PostInternal(kOpenDone, done);
    });
    if (!queued) {
        // A job that was not queued sends no kOpenDone, and its key would hold up the inbox for
        // good, so the open is finished here as failed.
        Inner_Msg_t done = msg;
        done.result = CRealPlaySession::kOpenFailed;
        FinishOpen(done);
    }
}

void CRealPlayMdl::FinishOpen(const Inner_Msg_t& done)
{
    const std::string key = SessionKey(done.devId, uint32_t(done.param1));
    m_openingKeys.erase(key);
    SessionPtr session = FindSession(key);
    // Results 0 and 1 both leave a running stream. The entry is written afresh, with ScreenMask
    // set rather than extended, because this is the stream's first window. After another result
    // the session stays in the map, and the next open of the channel uses it again.
    if (done.result == 0 || done.result == 1) {
        LIVE_STREAM_ENTRY opened;
        opened.OpenFlag = 1;
        opened.Stream = done.param2;
        opened.ScreenMask = KindBit(done.param3);
        opened.RequestValue = done.value3;
        COrgDataStore::GetInstance()->SetStreamEntry(key, opened);
    }
    if (done.result == 0 && session)
        session->NoteConnectMode();
    AfterOpen(done, session, OpenState(done.result));
    ReleaseHeld();
}

// Opens of different channels may run side by side. A second open of the same key waits for the
// first, so that it finds the running stream and joins it instead of opening another.
bool CRealPlayMdl::CanOpenAside(const Inner_Envelope_t& envelope) const
{
    const Inner_Msg_t& msg = envelope.msg;
    return msg.msgId == MSG_OPEN_VIDEO && msg.msgKind == MsgKind_Notify &&
           !m_openingKeys.count(SessionKey(msg.devId, uint32_t(msg.param1)));
}

// Returns true when the message was put aside. While 1:0 opens, an open of 1:1 passes, a close of
// 1:0 is held, and an open of 1:2 after it is held too, because no page message may overtake one
// in m_held. Background turns wait in a queue of their own and so do not keep later opens from
// running aside.
bool CRealPlayMdl::HoldBehindOpens(const Inner_Envelope_t& envelope)
{
    // ReleaseHeld sets the flag for one dispatch; without it a released message would go straight
    // back into the queue while another open runs.
    if (m_releasing) {
        m_releasing = false;
        return false;
    }
    const uint32_t id = envelope.msg.msgId;
    if (id == kOpenDone || (m_openingKeys.empty() && m_held.empty()))
        return false;
    if (IsBackgroundTurn(id)) {
        m_heldTurns.push_back(envelope);
        return true;
    }
    if (m_held.empty() && CanOpenAside(envelope))
        return false;
    m_held.push_back(envelope);
    return true;
}

void CRealPlayMdl::ReleaseHeld()
{
    // Stops at the first message that must still wait. With an open of 1:1, an open of 1:2 and a
    // close of 1:1 held, both opens start and the close stays until neither is running.
    while (!m_held.empty() && (m_openingKeys.empty() || CanOpenAside(m_held.front()))) {
        const Inner_Envelope_t next = m_held.front();
        // The message is copied and removed before its dispatch, since an open that cannot be
        // queued comes back into ReleaseHeld from within Dispatch.
        m_held.pop_front();
        m_releasing = true;
        Dispatch(next);
        m_releasing = false;
    }
    // Background turns wait until no open runs and no page message is held, so a stream check or a
    // file split does not meet a session that is still being opened.
    if (!m_openingKeys.empty() || !m_held.empty())
        return;
    std::deque<Inner_Envelope_t> turns;
    turns.swap(m_heldTurns);
    for (const Inner_Envelope_t& turn : turns) {
        m_releasing = true;
        Dispatch(turn);
        m_releasing = false;
    }
}

int CRealPlayMdl::HandleCloseVideo(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    const std::string key = SessionKey(msg.devId, uint32_t(msg.param1));
    SessionPtr session = FindSession(key);
    if (!session)
        return -1;
    // The recording ends with the last window, or earlier when param3 asks for it: with two
    // windows and param3 0, closing one leaves it running.
    const bool lastWindow = session->GetDisplayWndCount() == 1 && session->HasDisplayWnd(msg.addr1);
    if (msg.param3 != 0 || lastWindow)
        EndRecording(*session, kReasonStopped);
    if (session->InstantPlayback())
        StopReplay(*session);
    session->CloseVideo(msg.addr1, msg.addr2, 0);
    // If the stream still runs, just the closed kind's bit has to go. Kinds 1 and 3 shown give
    // ScreenMask 5, and closing kind 1 leaves 5 & 6 = 4; a param4 of 0 counts as kind 1. Without a
    // stream, the session and its entry are dropped together.
    if (session->StreamHandle() != 0) {
        const int32_t kind = msg.param4 == 0 ? 1 : msg.param4;
        const int32_t keep = kind == 1 ? 6 : kind == 2 ? 5 : kind == 3 ? 3 : 7;
        LIVE_STREAM_ENTRY entry = ReadEntry(key);
        entry.ScreenMask &= keep;
        COrgDataStore::GetInstance()->SetStreamEntry(key, entry);
    } else {
        RemoveSession(key);
        ResetEntry(key);
    }
    Respond(request);
    return 0;
}

bool CRealPlayMdl::CloseDeviceSessions(uint32_t deviceId, int reason)
{
    std::vector<SessionPtr> closed;
    {
        std::lock_guard<std::mutex> guard(m_sessionLock);
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            const SessionPtr& session = it->second;
            // Sessions without a stream stay in the map and do not count as closed. The others are
            // copied to `closed` before the erase, which destroys the map's own pointer.
            if (session->DeviceId() != deviceId || session->StreamHandle() == 0) {
                ++it;
                continue;
            }
            closed.push_back(session);
            it = m_sessions.erase(it);
        }
    }
    // Closed outside the lock: a stop of the device library may wait for its data callback.
    for (const SessionPtr& session : closed)
        CloseSessionStream(*session, reason);
    return !closed.empty();
}

void CRealPlayMdl::CloseSessionStream(CRealPlaySession& session, int reason)
{
    // The recording ends with the stream: its file is reported so that it is indexed.
    EndRecording(session, reason);
    // The closure is noted while the session still knows its playback; CloseVideo comes after it.
    ForgetReplay(session);
    session.CloseVideo(0, 0, 0);
    ResetEntry(SessionKey(session.DeviceId(), session.Channel()));
}

int CRealPlayMdl::HandleCloseVideoByDevID(const Inner_Envelope_t& request)
{
    toolFuction::DebugLog("---CRealPlayMdl::HandleCloseVideoByDevID----\n");
    if (!CloseDeviceSessions(request.msg.devId, kReasonStopped))
        return -1;
    Respond(request);
    return 0;
}

void CRealPlayMdl::HandleDevLogout(const Inner_Msg_t& msg)
{
    // The closed streams leave their decoders' memory free in the allocator's per-thread heaps, which
    // it keeps: given back, each drop and return does not add to the process's size.
    if (CloseDeviceSessions(msg.devId, kReasonLoggedOut))
        platform::ReleaseFreeMemory();
}

int CRealPlayMdl::HandleSwapWindow(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    // Param1 and param3 name the device and channel of the first window, param2 and param4 those
    // of the second. Either side may have no session, so a video can also move into an empty
    // window, and the request still succeeds.
    SessionPtr first = FindSession(SessionKey(uint32_t(msg.param1), uint32_t(msg.param3)));
    SessionPtr second = FindSession(SessionKey(uint32_t(msg.param2), uint32_t(msg.param4)));
    if (first)
        first->MoveDisplayWnd(msg.addr1, msg.addr3, msg.addr2, msg.addr4);
    if (second)
        second->MoveDisplayWnd(msg.addr2, msg.addr4, msg.addr1, msg.addr3);
    Respond(request);
    return 0;
}

int CRealPlayMdl::HandleSwitchStream(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    const std::string key = SessionKey(msg.devId, uint32_t(msg.param1));
    SessionPtr session = FindSession(key);
    if (!session)
        return -1;
    // Read before the switch, because a failed switch has to report the recording that was running
    // and the session may not hold these values afterwards. The stop time is the one value read
    // later.
    const bool recorded = session->Recording();
    const uint32_t start = session->RecordStartTime();
    const QString file = session->RecordFileName();
    const QString folder = session->RecordFolder();
    const int32_t result = session->SwitchStream(0, 0);
    if (result != 0) {
        if (recorded)
            PostRecordDone(session->DeviceId(), session->Channel(), kReasonStopped, start,
                           session->RecordStopTime(), file, folder);
        RemoveSession(key);
        ResetEntry(key);
        return result;
    }
    LIVE_STREAM_ENTRY entry = ReadEntry(key);
    entry.Stream = int32_t(session->StreamType());
    entry.SixthValue = 1;
    COrgDataStore::GetInstance()->SetStreamEntry(key, entry);
    Respond(request);
    return 0;
}

int CRealPlayMdl::HandleStartRecord(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    const std::string key = SessionKey(msg.devId, uint32_t(msg.param1));
    SessionPtr session = FindSession(key);
    if (!session || session->Recording())
        return -1;
    // The store is told the outcome either way, so a failed start leaves the channel marked as not
    // recording. The disk check is started once a recording exists for it to watch.
    const bool started = session->StartRecord(uint32_t(msg.param2));
    COrgDataStore::GetInstance()->SetLocalRecordState(key, started);
    if (!started)
        return -1;
    m_diskCheck.Start();
    Respond(request);
    return 0;
}

int CRealPlayMdl::HandleStopRecord(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    SessionPtr session = FindSession(SessionKey(msg.devId, uint32_t(msg.param1)));
    if (!session || !session->Recording())
        return -1;
    session->StopRecord();
    Respond(request);
    PostRecordDone(*session, kReasonStopped);
    return 0;
}

// Builds the picture's path and reserves it, so a caller whose picture fails must pass it to
// DropReserved. Channel 0 of a device named Gate gives "[RealCapture][Gate_1]" for
// kEventRealCapture, then the local time and .jpg, or .bmp when Picture is not 0; a device without
// a name is called by its address. An unknown device gives an empty path and leaves captureTime
// untouched, so callers start it at 0.
QString CRealPlayMdl::BuildCaptureFileName(uint32_t deviceId, uint32_t channel, int eventCode,
                                           uint32_t& captureTime) const
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(deviceId));
    if (!device)
        return QString();
    CGlobalContext* context = m_services.Context();
    const QString folder = context->PicturePath;
    QString deviceText = QString::fromUtf8(device->DevName);
    if (deviceText.isEmpty())
        deviceText = QString::fromUtf8(device->Adress);
    device->Release();
    const QDateTime now = QDateTime::currentDateTime();
    captureTime = uint32_t(now.toSecsSinceEpoch());
    QDir().mkpath(folder);
    const QString name = CaptureTag(eventCode) + QLatin1Char('[') + CSafeFileName::SafePart(deviceText) +
                         QLatin1Char('_') + QString::number(channel + 1) + QLatin1Char(']') +
                         now.toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                         (context->Picture == 0 ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    return CSafeFileName::ReserveInside(folder, name);
}

void CRealPlayMdl::HandleCapture(const Inner_Msg_t& msg)
{
    // A device that is not logged in gets no note at all. Past this point the page hears in every
    // case, with result -1 when there is no session or the picture failed.
    if (COrgDataStore::GetInstance()->GetDevLoginState(int(msg.devId)) != 2)
        return;
    Inner_Msg_t done{};
    done.msgId = NOTIFY_SNAPSHOT;
    done.result = -1;
    done.devId = msg.devId;
    done.param1 = msg.param1;
    done.param2 = msg.param2;
    WithSession(msg, [&](CRealPlaySession& session) {
        uint32_t when = 0;
        const QString path = BuildCaptureFileName(msg.devId, uint32_t(msg.param1), msg.param2, when);
        const QByteArray utf8 = path.toUtf8().left(255);
        done.result = !path.isEmpty() && session.CatchPic(utf8.constData(), msg.value1) ? 0 : -1;
        if (done.result != 0)
            CSafeFileName::DropReserved(path);
        done.value1 = int32_t(when);
        SetMsgText(done.text1, path);
    });
    PostToPage(done, ModuleId_RealPlay);
}

void CRealPlayMdl::CaptureAfterOpen(CRealPlaySession& session, const Inner_Msg_t& open)
{
    uint32_t when = 0;
    const QString path = BuildCaptureFileName(open.devId, uint32_t(open.param1), open.param4, when);
    Inner_Msg_t done{};
    done.msgId = NOTIFY_SNAPSHOT;
    done.result = !path.isEmpty() && session.CatchPic(path.toUtf8().left(255).constData(),
                                                      m_services.Context()->Picture)
                      ? 0 : -1;
    if (done.result != 0)
        CSafeFileName::DropReserved(path);
    done.devId = open.devId;
    done.param1 = open.param1;
    done.param2 = open.param4;
    done.value1 = int32_t(when);
    SetMsgText(done.text1, path);
    PostToPage(done, ModuleId_RealPlay);
}

// Runs `work` with m_sessionLock held, so `work` must not call FindSession, RemoveSession or
// anything else that takes this non-recursive mutex. Without a session it returns false and `work`
// is not called, which leaves the caller's preset results standing.
bool CRealPlayMdl::WithSession(const Inner_Msg_t& msg, const std::function<void(CRealPlaySession&)>& work)
{
    std::lock_guard<std::mutex> guard(m_sessionLock);
    auto it = m_sessions.find(SessionKey(msg.devId, uint32_t(msg.param1)));
    if (it == m_sessions.end())
        return false;
    work(*it->second);
    return true;
}

void CRealPlayMdl::HandleSoundAndPicture(const Inner_Msg_t& msg)
{
    WithSession(msg, [&](CRealPlaySession& session) {
        switch (msg.msgId) {
        case MSG_SOUND_ON:
            session.OpenSound(msg.param2 != 0);
            break;
        case MSG_SOUND_OFF:
            session.CloseSound();
            break;
        case MSG_SET_COLOR:
            session.SetColor(uint32_t(msg.param2), uint32_t(msg.param3), msg.contextId, msg.seq);
            break;
        case MSG_SET_VOLUME:
            session.SetVolume(uint32_t(msg.param2));
            break;
        default:
            break;
        }
    });
}

void CRealPlayMdl::HandleGetColor(const Inner_Msg_t& msg)
{
    // These defaults are sent when the channel has no session, so the page still gets its answer.
    // The fourth value travels in value1, as param2 to param4 hold the first three.
    uint32_t values[4] = {64, 64, 64, 64};
    WithSession(msg, [&](CRealPlaySession& session) {
        session.GetColor(&values[0], &values[1], &values[2], &values[3]);
    });
    Inner_Msg_t color{};
    color.msgId = NOTIFY_COLOR;
    color.devId = msg.devId;
    color.param1 = msg.param1;
    color.param2 = int32_t(values[0]);
    color.param3 = int32_t(values[1]);
    color.param4 = int32_t(values[2]);
    color.value1 = int32_t(values[3]);
    PostToPage(color, ModuleId_RealPlay);
}

void CRealPlayMdl::HandleGetVolume(const Inner_Msg_t& msg)
{
    uint32_t level = 0;
    WithSession(msg, [&](CRealPlaySession& session) { session.GetVolume(&level); });
    Inner_Msg_t volume{};
    volume.msgId = NOTIFY_VOLUME;
    volume.devId = msg.devId;
    volume.param1 = msg.param1;
    volume.param2 = int32_t(level);
    PostToPage(volume, ModuleId_RealPlay);
}

void CRealPlayMdl::HandleRectangle(const Inner_Msg_t& msg)
{
    WithSession(msg, [&](CRealPlaySession& session) {
        session.RectangleRegion(msg.addr1, MsgPoint(msg.text1), MsgPoint(msg.text2));
    });
}

void CRealPlayMdl::HandleDigitalZoom(const Inner_Msg_t& msg)
{
    WithSession(msg, [&](CRealPlaySession& session) {
        // Vendor 3's play library zooms in the native window; the others know the window by its widget.
        const uint64_t window = session.VendorId() == 3 ? msg.addr2 : msg.addr1;
        session.SetDisplayRange(window, MsgPoint(msg.text1), MsgPoint(msg.text2), msg.param3 != 0,
                                MsgPoint(msg.text3));
    });
}

void CRealPlayMdl::HandleAnalysis(const Inner_Msg_t& msg)
{
    // The message carries the record's address, not a copy, so the record has to live until the
    // message is handled, which may be late if it is held behind an open.
    const void* record = reinterpret_cast<const void*>(msg.addr2);
    WithSession(msg, [&](CRealPlaySession& session) {
        if (msg.msgId == MSG_ANALYSIS_RULE)
            session.SetPEARule(msg.addr1, msg.param1, record);
        else if (msg.msgId == MSG_ANALYSIS_LINE)
            session.SetAnalysiLine(msg.addr1, msg.param1, record);
        else
            session.SetHum(msg.addr1, msg.param1, record);
    });
}

// ---- instant playback -------------------------------------------------------------------------

void CRealPlayMdl::PostChannelNote(uint32_t msgId, uint32_t deviceId, uint32_t channel, int32_t param2)
{
    Inner_Msg_t msg{};
    msg.msgId = msgId;
    msg.devId = deviceId;
    msg.param1 = int32_t(channel);
    msg.param2 = param2;
    PostToPage(msg, ModuleId_RealPlay);
}

// Overwrites msgId and msgKind in the caller's message, so DiskCheckTurn can use one message for
// two posts. The notify kind brings it through OnNotify to HandleInternal on the module's thread,
// whichever timer, worker or library thread called here.
void CRealPlayMdl::PostInternal(uint32_t msgId, Inner_Msg_t& msg)
{
    Inner_Envelope_t envelope{};
    msg.msgId = msgId;
    msg.msgKind = MsgKind_Notify;
    envelope.msg = msg;
    envelope.senderId = ModuleId_RealPlay;
    envelope.receiverId = ModuleId_RealPlay;
    PostMsg(envelope);
}

void CRealPlayMdl::HandleQueryReplay(const Inner_Envelope_t& envelope)
{
    const Inner_Msg_t& msg = envelope.msg;
    CDeviceRef device(msg.devId);
    if (!device)
        return;
    CNetSdkWrapper* net = m_services.Sdk()->GetNetSdk(device->DevFac);
    if (!net)
        return;
    const uint32_t now = Now();
    RECORD_QUERY_COND condition{};
    condition.LoginHandle = uint64_t(device->LoginHandleNow());
    condition.channelNo = msg.param1;
    // The search covers the last ReplayTime minutes: a value of 5 starts it 300 seconds before
    // now.
    condition.startTime = now - uint32_t(m_services.Context()->ReplayTime) * 60u;
    condition.endTime = now;
    condition.recordType = msg.param4;
    condition.maxRows = kReplayRows;
    // The search keeps its own copy of the request: a later 178 cannot change what this answer opens.
    const uint64_t token = Targets::Add(this);
    // Each search has a token of its own, which leads its kSearchAnswer back to this request and
    // to no other.
    m_replaySearches[token] = envelope;
    if (net->QueryRecrodFile(&condition, &CRealPlayMdl::RecordSearchCallback, token) != 0) {
        // Refused (a search still runs in that library): no answer will come.
        Targets::Remove(token);
        m_replaySearches.erase(token);
    }
}

int CRealPlayMdl::RecordSearchCallback(void*, int32_t count, uint64_t user)
{
    // The library's thread just hands over the count; playback is started by TimePlayBack on the
    // module's thread.
    Targets::With(user, true, [&](CRealPlayMdl& module) {
        Inner_Msg_t answer{};
        answer.addr1 = user;
        answer.param2 = count;
        module.PostInternal(kSearchAnswer, answer);
    });
    return 1;
}

void CRealPlayMdl::TimePlayBack(const Inner_Envelope_t& request, int32_t count)
{
    const Inner_Msg_t& msg = request.msg;
    const uint32_t channel = uint32_t(msg.param1);
    CDeviceRef device(msg.devId);
    if (count < 1) {
        PostChannelNote(NOTIFY_INSTANT_PLAYBACK_NO_RECORD, msg.devId, channel, msg.value2);
        return;
    }
    if (!device)
        return;
    const std::string key = SessionKey(msg.devId, channel);
    SessionPtr session = FindSession(key);
    // A channel can be played back without a live stream, so its session may have to be made here.
    if (!session) {
        session = std::make_shared<CRealPlaySession>(msg.devId, channel, m_services);
        AddSession(key, session);
    }
    // Here 0 means that playback did not start, unlike OpenVideo and SwitchStream, where it is
    // success. The page then gets no note.
    if (session->StartInstantPlayback(msg.addr1, msg.addr2, this) == 0)
        return;
    toolFuction::DebugLog("---CRealPlayMdl::TimePlayBack VAD_Notify_OpenRePlayResult---\n");
    COrgDataStore::GetInstance()->SetReplayState(key, true, msg.value2);
    PostChannelNote(NOTIFY_INSTANT_PLAYBACK_OPENED, msg.devId, channel, msg.value2);
}

void CRealPlayMdl::StopReplay(CRealPlaySession& session)
{
    if (session.StopInstantPlayback())
        NoteReplayClosed(session);
}

// Reports a playback as closed without stopping it, unlike StopReplay; CloseSessionStream closes
// the whole session right after.
void CRealPlayMdl::ForgetReplay(CRealPlaySession& session)
{
    if (session.InstantPlayback())
        NoteReplayClosed(session);
}

void CRealPlayMdl::NoteReplayClosed(const CRealPlaySession& session)
{
    COrgDataStore::GetInstance()->SetReplayState(SessionKey(session.DeviceId(), session.Channel()), false, 0);
    PostChannelNote(NOTIFY_INSTANT_PLAYBACK_CLOSED, session.DeviceId(), session.Channel(), 0);
}

CRealPlayMdl::SessionPtr CRealPlayMdl::ReplaySession(const Inner_Msg_t& msg)
{
    CDeviceRef device(msg.devId);
    return device ? FindSession(SessionKey(msg.devId, uint32_t(msg.param1))) : nullptr;
}

void CRealPlayMdl::HandleStopReplay(const Inner_Msg_t& msg)
{
    if (SessionPtr session = ReplaySession(msg))
        StopReplay(*session);
}

void CRealPlayMdl::HandlePauseReplay(const Inner_Msg_t& msg)
{
    if (SessionPtr session = ReplaySession(msg))
        session->PauseInstantPlayback(msg.param2 != 0);
}

void CRealPlayMdl::HandleSeekReplay(const Inner_Msg_t& msg)
{
    if (SessionPtr session = ReplaySession(msg))
        session->SeekInstantPlayback(uint32_t(msg.param2));
}

void CRealPlayMdl::OnInstantProgress(uint32_t deviceId, uint32_t channel, int32_t position, uint32_t playTime)
{
    Inner_Msg_t msg{};
    msg.devId = deviceId;
    msg.param1 = int32_t(channel);
    if (position == -1) {
        // The stop waits for the library's threads, one of which may be calling here.
        PostInternal(kInstantEnd, msg);
        return;
    }
    msg.msgId = NOTIFY_INSTANT_PLAYBACK_POSITION;
    msg.param2 = position;
    msg.value1 = int32_t(playTime);
    PostToPage(msg, ModuleId_RealPlay);
}

void CRealPlayMdl::HandleInternal(const Inner_Msg_t& msg)
{
    switch (msg.msgId) {
    case kSearchAnswer:
        // The request is copied out before the erase destroys it. An answer whose token is no
        // longer in the map is ignored.
        if (auto it = m_replaySearches.find(msg.addr1); it != m_replaySearches.end()) {
            const Inner_Envelope_t request = it->second;
            m_replaySearches.erase(it);
            TimePlayBack(request, msg.param2);
        }
        break;
    case kInstantEnd:
        if (SessionPtr session = FindSession(SessionKey(msg.devId, uint32_t(msg.param1))))
            StopReplay(*session);
        break;
    case kStreamCheck:
        // Cleared before the check, so that a timer turn during a long check can already queue the
        // next one.
        m_streamCheckQueued = false;
        CheckStreams();
        break;
    case kDiskFull:
        StopAllRecordings(kReasonDiskFull);
        break;
    case kFileSplit:
        m_splitQueued = false;
        SplitRecordings();
        break;
    case kStreamEvent:
        HandleStreamEvent(int64_t(msg.addr1), uint32_t(msg.param1));
        break;
    case kOpenDone:
        FinishOpen(msg);
        break;
    default:
        break;
    }
}

// ---- background checks ------------------------------------------------------------------------

bool CRealPlayMdl::StreamCheckTurn()
{
    Inner_Msg_t msg{};
    // The exchange lets one check wait in the inbox at a time. If an open holds it back for
    // several periods, the later turns find the flag set and post nothing, so checks do not pile
    // up.
    if (!m_streamCheckQueued.exchange(true))
        PostInternal(kStreamCheck, msg);
    return true;
}

void CRealPlayMdl::CheckStreams()
{
    std::lock_guard<std::mutex> guard(m_sessionLock);
    bool dropping = false;
    for (const auto& [key, session] : m_sessions) {
        // Asked of every session, even after one has reported dropped pictures; `dropping`
        // collects the answers into one state for the whole module.
        if (session->CheckPictures())
            dropping = true;
        const int32_t change = session->CheckStream();
        if (change != 1 && change != 2)
            continue;
        Inner_Msg_t msg{};
        msg.msgId = change == 1 ? NOTIFY_STREAM_NO_DATA : NOTIFY_STREAM_DATA_AGAIN;
        msg.devId = session->DeviceId();
        // The stream notes carry the channel in value1, whereas most other notes here have it in
        // param1.
        msg.value1 = int32_t(session->Channel());
        PostToPage(msg, ModuleId_RealPlay);
    }
    // Told once for each time the load grows too heavy, not at every check while it lasts.
    if (dropping && !m_dropping) {
        Inner_Msg_t msg{};
        msg.msgId = NOTIFY_PICTURES_DROPPED;
        PostToPage(msg, ModuleId_RealPlay);
    }
    m_dropping = dropping;
}

bool CRealPlayMdl::DiskCheckTurn()
{
    CGlobalContext* context = m_services.Context();
    const QString folder = context->HandleRecordPath;
    uint32_t freeMiB = 0;
    const bool known = m_freeSpace ? m_freeSpace(&freeMiB, folder)
                                   : toolFuction::GetDiskSpace(&freeMiB, folder.toUtf8().constData(), 1);
    // Free space that cannot be read counts as low, as does 1 MiB or less; 2 MiB is enough. Low
    // space without isTimeCover stops the recordings and ends this turn with false. With
    // isTimeCover the page is told, and recording and splitting go on.
    const bool low = !known || freeMiB <= kMinimumFreeMiB;
    Inner_Msg_t msg{};
    if (low && !context->isTimeCover) {
        PostInternal(kDiskFull, msg);
        return false;
    }
    if (low) {
        msg.msgId = NOTIFY_DISK_LOW;
        PostToPage(msg, ModuleId_RealPlay);
    }
    if (!m_splitQueued.exchange(true))
        PostInternal(kFileSplit, msg);
    return true;
}

void CRealPlayMdl::StopAllRecordings(int reason)
{
    // The guard can stay held because EndRecording works on the session and the store and does not
    // take m_sessionLock itself.
    std::lock_guard<std::mutex> guard(m_sessionLock);
    for (const auto& [key, session] : m_sessions)
        EndRecording(*session, reason);
}

void CRealPlayMdl::SplitRecordings()
{
    const int32_t setting = m_services.Context()->HandlePackInterval;
    // A setting of 10 gives 600 seconds; 0 or a negative one falls back to 30 minutes, which is
    // 1800.
    const uint32_t interval = uint32_t(setting > 0 ? setting : kDefaultPackMinutes) * 60u;
    const uint32_t now = Now();
    std::lock_guard<std::mutex> guard(m_sessionLock);
    for (const auto& [key, session] : m_sessions) {
        if (!session->Recording())
            continue;
        // Another codec or picture size needs a file of its own; its pictures wait for it.
        const bool changed = session->RecordWaitsForNextFile();
        // A recording started after `now` was read is not older than the interval (never a wrapped difference).
        const uint32_t started = session->RecordStartTime();
        // With a start at 1000 and an interval of 600, the file is kept at 1599 and split at 1600.
        // A changed picture format splits at once, whatever the file's age.
        if (!changed && (now < started || now - started < interval))
            continue;
        // A changed recording is not stopped first: StartRecord below is called while it waits,
        // and `now` serves as the old file's stop time.
        if (!changed)
            session->StopRecord();
        // The old file's start, name and folder are read before StartRecord can replace them with
        // those of the new file.
        const uint32_t start = session->RecordStartTime();
        const uint32_t stop = changed ? now : session->RecordStopTime();
        const QString file = session->RecordFileName();
        const QString folder = session->RecordFolder();
        // A new file that cannot start ends the recording: the page must not wait for a next file.
        const bool goesOn = session->StartRecord(kCurrentRecordFormat);
        if (!goesOn && changed)
            session->StopRecord();
        if (!goesOn)
            COrgDataStore::GetInstance()->SetLocalRecordState(key, false);
        PostRecordDone(session->DeviceId(), session->Channel(), goesOn ? kReasonFileSplit : kReasonStopped, start,
                       stop, file, folder);
    }
}

int CRealPlayMdl::StreamMessageCallback(int64_t streamHandle, uint32_t eventCode, uint64_t user)
{
    // Only queues the event. Handling it closes the stream, and that may have to wait for the
    // library, whose thread is the one calling here.
    Targets::With(user, false, [&](CRealPlayMdl& module) { module.QueueStreamEvent(streamHandle, eventCode); });
    return 1;
}

void CRealPlayMdl::QueueStreamEvent(int64_t streamHandle, uint32_t eventCode)
{
    {
        std::lock_guard<std::mutex> guard(m_streamEventLock);
        m_streamEventQueue.emplace_back(streamHandle, eventCode);
    }
    m_streamEvents.Start();
}

bool CRealPlayMdl::StreamEventTurn()
{
    Inner_Msg_t msg{};
    {
        std::lock_guard<std::mutex> guard(m_streamEventLock);
        // An empty queue is a normal turn and keeps the timer going. Otherwise one event is taken
        // per turn, in order of arrival, so three queued events need three turns.
        if (m_streamEventQueue.empty())
            return true;
        msg.addr1 = uint64_t(m_streamEventQueue.front().first);
        msg.param1 = int32_t(m_streamEventQueue.front().second);
        m_streamEventQueue.pop_front();
    }
    PostInternal(kStreamEvent, msg);
    return true;
}

void CRealPlayMdl::HandleStreamEvent(int64_t streamHandle, uint32_t eventCode)
{
    // 7 and codes from 9 on say nothing about the stream.
    if (streamHandle == 0 || eventCode == 7 || eventCode > 8)
        return;
    // An event that arrives after its stream was closed finds no session with that handle and is
    // dropped.
    SessionPtr session = FindSessionByHandle(streamHandle);
    if (!session)
        return;
    int32_t code = 0;
    toolFuction::MapStreamEventCode(int(eventCode), code);
    // The stream is closed and its recording reported before the page hears of the error. The
    // session itself stays in the map, where the next open of the channel finds it.
    CloseSessionStream(*session, kReasonStopped);
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_STREAM_ERROR;
    msg.devId = session->DeviceId();
    msg.value1 = int32_t(session->Channel());
    msg.param1 = 1;
    msg.param2 = code;
    PostToPage(msg, ModuleId_RealPlay);
}
