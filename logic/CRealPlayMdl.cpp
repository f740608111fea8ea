#include "logic/CRealPlayMdl.h"

#include <ctime>
#include <vector>

#include <QDateTime>
#include <QDir>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/toolFuction.h"
#include "logic/CRealPlaySession.h"
#include "logic/CSafeFileName.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"
#include "store/COrgDataStore.h"
#include "store/LiveStreamEntry.h"

namespace {

constexpr int kReasonStopped = 0;
constexpr int kReasonLoggedOut = 3;
constexpr int kEventRealCapture = 24;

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
    : CWorkerMdl(owner), m_services(services)
{
}

CRealPlayMdl::~CRealPlayMdl()
{
    Stop(kWaitForever);
    ClearSessions();
}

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
    std::map<std::string, SessionPtr> gone;
    {
        std::lock_guard<std::mutex> guard(m_sessionLock);
        gone.swap(m_sessions);
    }
}

int CRealPlayMdl::OnRequest(const Inner_Envelope_t& envelope)
{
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
    case MSG_CLOSE_LOGGED_OUT_VIDEOS:
        HandleDevLogout(msg);
        break;
    default:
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
        if (session->StreamHandle() != 0) {
            LIVE_STREAM_ENTRY shown = ReadEntry(key);
            shown.ScreenMask |= KindBit(kind);
            store->SetStreamEntry(key, shown);
            session->AddDisplayWnd(msg.addr1, msg.addr2, kind);
        } else {
            session->SetStreamType(uint32_t(msg.param2));
            const int32_t result = session->OpenVideo(msg.addr1, msg.addr2, uint32_t(msg.value2), kind);
            if (result == 0 || result == 1) {
                LIVE_STREAM_ENTRY opened;
                opened.OpenFlag = 1;
                opened.Stream = msg.param2;
                opened.ScreenMask = KindBit(kind);
                opened.RequestValue = msg.value3;
                store->SetStreamEntry(key, opened);
            }
            if (result == 1)
                state = 1;
            else
                toolFuction::ConvertOpenVideoError(result, state);
        }
    }
    if (device)
        device->Release();
    PostWndState(msg, state);
    if (state != 0 || !session)
        return;
    if (msg.value1 != 0)
        CaptureAfterOpen(*session, msg);
    if (msg.value4 != 0)
        session->SetWndWidget(msg.addr1, uint64_t(msg.value4));
}

int CRealPlayMdl::HandleCloseVideo(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    const std::string key = SessionKey(msg.devId, uint32_t(msg.param1));
    SessionPtr session = FindSession(key);
    if (!session)
        return -1;
    const bool lastWindow = session->GetDisplayWndCount() == 1 && session->HasDisplayWnd(msg.addr1);
    if ((msg.param3 != 0 || lastWindow) && session->Recording()) {
        session->StopRecord();
        PostRecordDone(*session, kReasonStopped);
    }
    session->CloseVideo(msg.addr1, msg.addr2, 0);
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
            if (session->DeviceId() != deviceId || session->StreamHandle() == 0) {
                ++it;
                continue;
            }
            closed.push_back(session);
            it = m_sessions.erase(it);
        }
    }
    // Closed outside the lock: a stop of the device library may wait for its data callback.
    for (const SessionPtr& session : closed) {
        if (session->Recording()) {
            session->StopRecord();
            PostRecordDone(*session, reason);
        }
        session->CloseVideo(0, 0, 0);
        ResetEntry(SessionKey(session->DeviceId(), session->Channel()));
    }
    return !closed.empty();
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
    CloseDeviceSessions(msg.devId, kReasonLoggedOut);
}

int CRealPlayMdl::HandleSwapWindow(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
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
    const bool started = session->StartRecord(uint32_t(msg.param2));
    COrgDataStore::GetInstance()->SetLocalRecordState(key, started);
    if (!started)
        return -1;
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
    return CSafeFileName::InsideFolder(folder, name);
}

void CRealPlayMdl::HandleCapture(const Inner_Msg_t& msg)
{
    if (COrgDataStore::GetInstance()->GetDevLoginState(int(msg.devId)) != 2)
        return;
    Inner_Msg_t done{};
    done.msgId = NOTIFY_SNAPSHOT;
    done.result = -1;
    done.devId = msg.devId;
    done.param1 = msg.param1;
    done.param2 = msg.param2;
    if (SessionPtr session = FindSession(SessionKey(msg.devId, uint32_t(msg.param1)))) {
        uint32_t when = 0;
        const QString path = BuildCaptureFileName(msg.devId, uint32_t(msg.param1), msg.param2, when);
        const QByteArray utf8 = path.toUtf8().left(255);
        done.result = !path.isEmpty() && session->CatchPic(utf8.constData(), msg.value1) ? 0 : -1;
        done.value1 = int32_t(when);
        SetMsgText(done.text1, path);
    }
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
    done.devId = open.devId;
    done.param1 = open.param1;
    done.param2 = open.param4;
    done.value1 = int32_t(when);
    SetMsgText(done.text1, path);
    PostToPage(done, ModuleId_RealPlay);
}

void CRealPlayMdl::HandleSoundAndPicture(const Inner_Msg_t& msg)
{
    SessionPtr session = FindSession(SessionKey(msg.devId, uint32_t(msg.param1)));
    if (!session)
        return;
    switch (msg.msgId) {
    case MSG_SOUND_ON:
        session->OpenSound(msg.param2 != 0);
        break;
    case MSG_SOUND_OFF:
        session->CloseSound();
        break;
    case MSG_SET_COLOR:
        session->SetColor(uint32_t(msg.param2), uint32_t(msg.param3), msg.contextId, msg.seq);
        break;
    case MSG_SET_VOLUME:
        session->SetVolume(uint32_t(msg.param2));
        break;
    default:
        break;
    }
}

void CRealPlayMdl::HandleGetColor(const Inner_Msg_t& msg)
{
    uint32_t values[4] = {64, 64, 64, 64};
    if (SessionPtr session = FindSession(SessionKey(msg.devId, uint32_t(msg.param1))))
        session->GetColor(&values[0], &values[1], &values[2], &values[3]);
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
    if (SessionPtr session = FindSession(SessionKey(msg.devId, uint32_t(msg.param1))))
        session->GetVolume(&level);
    Inner_Msg_t volume{};
    volume.msgId = NOTIFY_VOLUME;
    volume.devId = msg.devId;
    volume.param1 = msg.param1;
    volume.param2 = int32_t(level);
    PostToPage(volume, ModuleId_RealPlay);
}
