/*
 * Hosts the configuration library's window and serves its callbacks. Gets and ordinary sets become
 * requests through the host: WaitForResponse sends one and runs a local event loop until Matched
 * sees the answer with the same sequence number or the time is up. Preview, overlay, upgrade and
 * login codes are handled here without such a wait. Answers and upgrade steps may come on other
 * threads; they reach the widget through s_host under s_hostLock, while m_waitLock guards the
 * number awaited and its result.
 */
#include "CSubRemoteCfg.h"

#include <QEventLoop>
#include <QTimer>
#include <cstring>

#include "CDeviceConfigHost.h"
#include "Configure.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CPlayWndInfo.h"
#include "app/Inner_Msg_t.h"
#include "logic/CDeviceRef.h"
#include "logic/CMonitorHandle.h"
#include "logic/CPageHandlers.h"
#include "store/DeviceInfo.h"
#include "store/TextField.h"
#include "widgets/CInformation.h"

namespace {

// These are codes of the library's set callback that SetConfigCallback handles itself instead of
// sending them on as device settings.
constexpr int kRelogin = -1;
constexpr int kPreview = 151;
constexpr int kUpgrade = 152;
// A channel's record, its name among it: once the device has taken one, the trees show the name.
constexpr int kChannelRecord = 42;
constexpr int kFirstOverlay = 171;
constexpr int kLastOverlay = 173;
constexpr int kPreviewKind = 4;
// Summary writes this many bytes, so the buffer the library passes must hold all 80.
constexpr size_t kSummaryBytes = 80;

// The host the pump thread and the device library's threads may reach; cleared before it goes.
std::mutex s_hostLock;
CSubRemoteCfg* s_host = nullptr;

void PutInt(uint8_t* bytes, size_t at, int32_t value)
{
    std::memcpy(bytes + at, &value, 4);
}

Inner_Msg_t Message(uint32_t id, uint32_t kind)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = id;
    msg.msgKind = kind;
    return msg;
}

// With no host set the message is dropped and the caller is not told.
void SendToLogic(Inner_Msg_t& msg)
{
    if (CDeviceConfigHost* host = CDeviceConfigHost::Get())
        host->SendLogicMsg(msg);
}

}  // namespace

CSubRemoteCfg::CSubRemoteCfg(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName("CSubRemoteCfg");
    resize(400, 300);
    setWindowTitle("CSubRemoteCfg");
    setMinimumSize(300, 300);
    Configure_Language(CInitLanguage::GetInstance()->GetLanguagePath());
    Configure_Init(this);
    // The widget's own address goes along as the user value, and both callbacks cast it back to
    // reach this object.
    Configure_SetCallbackFunc(&CSubRemoteCfg::GetConfigCallback, &CSubRemoteCfg::SetConfigCallback,
                              quint64(quintptr(this)));
    // The signal is connected only here, so the main window must be set as host before this widget
    // is made.
    if (CDeviceConfigHost* host = CDeviceConfigHost::Get())
        connect(host->Window(), SIGNAL(sig_UpgradeResult(int)), this, SLOT(slot_UpgradeResult(int)));
    {
        std::lock_guard<std::mutex> lock(s_hostLock);
        s_host = this;
    }
    CPageHandlers& handlers = CPageHandlers::Get();
    // The handlers capture nothing and look up s_host at each call, so they may stay in place
    // after the widget is gone. The lock is held through the whole call, which makes the
    // destructor wait for an answer being handled.
    handlers.remoteCfgGet = [](uint32_t seq, int command, uint64_t buffer, int result) {
        std::lock_guard<std::mutex> lock(s_hostLock);
        if (s_host)
            s_host->OnGetConfigAck(seq, command, buffer, result);
    };
    handlers.remoteCfgSet = [](uint32_t seq, int command, uint64_t buffer, int result) {
        std::lock_guard<std::mutex> lock(s_hostLock);
        if (s_host)
            s_host->OnSetConfigAck(seq, command, buffer, result);
    };
}

CSubRemoteCfg::~CSubRemoteCfg()
{
    {
        std::lock_guard<std::mutex> lock(s_hostLock);
        // Cleared only if it is still this widget, so that a newer one that has taken the place
        // keeps it.
        if (s_host == this)
            s_host = nullptr;
    }
    Configure_UnInit();
}

int CSubRemoteCfg::LastResult() const
{
    std::lock_guard<std::mutex> lock(m_waitLock);
    return m_lastResult;
}

bool CSubRemoteCfg::SetDevice(long devId)
{
    // Stored first, because the library's callbacks read the device from here and not from an
    // argument.
    m_devId = int(devId);
    {
        CDeviceRef device{uint32_t(devId)};
        if (device)
            Configure_IP(device->bIp, QString::fromUtf8(device->Adress, int(strnlen(device->Adress,
                                                                                     sizeof device->Adress))));
    }
    return Configure_Refresh();
}

bool CSubRemoteCfg::ShowConfigWindow(bool show)
{
    setVisible(true);
    QRect place = geometry();
    return Configure_MoveWindow(&place, show);
}

void CSubRemoteCfg::OnGetConfigAck(uint32_t seq, int, uint64_t, int result)
{
    Matched(seq, result);
}

void CSubRemoteCfg::OnSetConfigAck(uint32_t seq, int, uint64_t, int result)
{
    Matched(seq, result);
}

void CSubRemoteCfg::Matched(uint32_t seq, int result)
{
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        // Zero means that nothing is awaited and never matches. While 41 is awaited, a late answer
        // to 40 is ignored; 41 is taken and clears the number, so a second 41 is ignored too.
        if (seq == 0 || seq != m_awaited)
            return;
        m_lastResult = result;
        m_answered = true;
        m_awaited = 0;
    }
    // Sent after the lock is released, so a slot run by the signal can take it.
    emit sig_exit();
}

// Gives the answer's own result, or -1 when nothing could be sent or no answer came in time.
int CSubRemoteCfg::WaitForResponse(const std::function<uint32_t()>& send)
{
    QEventLoop loop;
    // Queued: an answer that comes before the loop runs still ends it.
    connect(this, &CSubRemoteCfg::sig_exit, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    {
        // The number is in place before the pump thread can match an answer to it.
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_answered = false;
        // The lock is held while sending and is not recursive, so send must not deliver the answer
        // within the same call on this thread; Matched would wait for the lock forever.
        m_awaited = send();
        if (m_awaited == 0) {
            m_lastResult = -1;
            return m_lastResult;
        }
    }
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(kAnswerWaitMs);
    // User input is held back during the wait, while timers and queued signals still run, so the
    // window can change or go before this returns.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::lock_guard<std::mutex> lock(m_waitLock);
    // The flag decides, not what ended the loop: an answer that arrives just after the timeout but
    // before this lock still counts.
    if (!m_answered) {
        // No answer in time: a late one is not taken for the next request's.
        m_awaited = 0;
        m_lastResult = -1;
    }
    return m_lastResult;
}

// Answers from the stored device information without a request. The fields lie at fixed offsets;
// bytes 20 to 27, 33 to 35 and 48 to 79 are not filled and stay zero. An unknown device or a null
// buffer gives -1 and leaves the buffer untouched.
int CSubRemoteCfg::Summary(void* buffer) const
{
    CDeviceRef device{uint32_t(m_devId.load())};
    if (!device || !buffer)
        return -1;
    uint8_t summary[kSummaryBytes] = {};
    PutInt(summary, 0, device->TotalChannel);
    PutInt(summary, 4, device->AlarmChannel);
    PutInt(summary, 8, device->AlarmOutChannel);
    PutInt(summary, 12, device->LoginInfo12);
    PutInt(summary, 16, device->DigitChannel);
    PutInt(summary, 28, device->DevType);
    summary[32] = device->LoginInfo32;
    PutInt(summary, 36, device->LoginInfo36);
    PutInt(summary, 40, device->ExtraChannel);
    PutInt(summary, 44, device->LoginInfo44);
    std::memcpy(buffer, summary, sizeof summary);
    return 0;
}

int CSubRemoteCfg::GetConfigCallback(int command, int channel, quint64 input, void* buffer, quint64 user,
                                     int extra)
{
    auto* host = reinterpret_cast<CSubRemoteCfg*>(quintptr(user));
    if (!host)
        return 0;
    if (command == 0)
        return host->Summary(buffer);
    const long devId = host->m_devId.load();
    return host->WaitForResponse([&] {
        CDeviceConfigHost* bridge = CDeviceConfigHost::Get();
        // Without a host the number is 0, which WaitForResponse turns into -1 at once instead of
        // waiting.
        return bridge ? bridge->GetDevConfig(devId, channel, command, input, buffer, extra) : 0;
    });
}

int CSubRemoteCfg::SetConfigCallback(int code, int channel, quint64 value, quint64 user, quint64 argument)
{
    auto* host = reinterpret_cast<CSubRemoteCfg*>(quintptr(user));
    if (!host)
        return 0;
    if (code == kRelogin) {
        host->Relogin();
        return 0;
    }
    // A nonzero argument opens the preview; zero closes it, and the comma expression then gives 0.
    if (code == kPreview)
        return argument != 0 ? host->OpenPreview(channel, value, argument) : (host->ClosePreview(), 0);
    if (code == kUpgrade) {
        // The upgrade request alone: its outcome comes as the upgrade result, its steps as progress.
        host->StartUpgrade(argument);
        return 0;
    }
    if (code >= kFirstOverlay && code <= kLastOverlay) {
        host->SendOverlay(code, value);
        return 0;
    }
    // Read before the wait, so the names asked for afterwards belong to the device that took the
    // record, even if another has been chosen meanwhile.
    const long devId = host->m_devId.load();
    const int result = host->WaitForResponse([&] {
        CDeviceConfigHost* bridge = CDeviceConfigHost::Get();
        return bridge ? bridge->SetDevConfig(devId, channel, code, reinterpret_cast<void*>(quintptr(value)),
                                             int(uint32_t(argument)))
                      : 0;
    });
    // The wait ran the event loop: the window may have gone meanwhile.
    CDeviceConfigHost* bridge = result == 0 && code == kChannelRecord ? CDeviceConfigHost::Get() : nullptr;
    if (bridge)
        bridge->GetChannelName(devId);
    return result;
}

void CSubRemoteCfg::Relogin()
{
    CMonitorHandle::GetInstance()->LogoutDevice(uint32_t(m_devId.load()));
    CMonitorHandle::GetInstance()->LoginDevice(uint32_t(m_devId.load()));
}

// The result is 0 whether or not a preview opens. It opens only when the window's state is 0 and
// the device is found and logged in; a missing login leaves the state at 0, so a later call can
// try again.
int CSubRemoteCfg::OpenPreview(int channel, quint64 widget, quint64 argument)
{
    CPlayWndInfo* wnd = CGlobalContext::GetInstance()->GetCfgWndInfo();
    if (!wnd || wnd->state != 0)
        return 0;
    CDeviceRef device{uint32_t(m_devId.load())};
    if (!device)
        return 0;
    auto* preview = reinterpret_cast<QWidget*>(quintptr(widget));
    wnd->SetWnd(preview, preview ? uint64_t(preview->winId()) : 0);
    if (!device->LoginHandleNow())
        return 0;
    wnd->devId = uint32_t(m_devId.load());
    wnd->channel = channel;
    wnd->streamType = 1;
    wnd->playState = 1;
    // ClosePreview and SendOverlay act only while the state is 1.
    wnd->state = 1;
    wnd->wndKind = kPreviewKind;
    // In the fields the live module reads an open of any window from: channel, stream and window kind.
    Inner_Msg_t msg = Message(161, MsgKind_Notify);
    msg.devId = wnd->devId;
    msg.addr1 = quint64(quintptr(wnd->wndWidget));
    msg.addr2 = wnd->nativeWnd;
    msg.param1 = channel;
    msg.param2 = device->DevType == 9 ? 1 : 2;
    msg.param3 = kPreviewKind;
    msg.value2 = wnd->WndKey();
    // An argument of 1 is sent as 0 and other values go through unchanged, so 3 stays 3.
    msg.param4 = argument == 1 ? 0 : int32_t(argument);
    SendToLogic(msg);
    return 0;
}

void CSubRemoteCfg::ClosePreview()
{
    CPlayWndInfo* wnd = CGlobalContext::GetInstance()->GetCfgWndInfo();
    if (!wnd || wnd->state != 1)
        return;
    // The live module finds the session by device and channel, and the window by its widget.
    Inner_Msg_t msg = Message(152, MsgKind_Request);
    // The message number 152 is separate from the library code kUpgrade, which has the same value.
    // The message is filled before Reset, which runs after it is sent.
    msg.devId = wnd->devId;
    msg.addr1 = quint64(quintptr(wnd->wndWidget));
    msg.addr2 = wnd->nativeWnd;
    msg.param1 = wnd->channel;
    msg.param2 = wnd->WndKey();
    msg.param4 = kPreviewKind;
    SendToLogic(msg);
    // At once: the preview can be opened again before the video is closed.
    wnd->Reset();
}

// The message number is the code plus one, so 171 to 173 go out as 172 to 174, and only while a
// preview is open.
void CSubRemoteCfg::SendOverlay(int code, quint64 data)
{
    CPlayWndInfo* wnd = CGlobalContext::GetInstance()->GetCfgWndInfo();
    if (!wnd || wnd->state != 1)
        return;
    Inner_Msg_t msg = Message(uint32_t(code + 1), MsgKind_Notify);
    msg.devId = wnd->devId;
    msg.addr1 = quint64(quintptr(wnd->wndWidget));
    msg.value1 = wnd->channel;
    msg.value2 = wnd->streamType;
    msg.param4 = wnd->page;
    msg.addr2 = data;
    SendToLogic(msg);
}

// The path is copied into the message, so the library's string is needed only during this call.
// The progress callback and this widget's address travel with it and come back with each step.
void CSubRemoteCfg::StartUpgrade(quint64 pathAddress)
{
    Inner_Msg_t msg = Message(277, MsgKind_Request);
    msg.devId = uint32_t(m_devId.load());
    if (pathAddress)
        store::CopyTextField(msg.text1, sizeof msg.text1, reinterpret_cast<const char*>(quintptr(pathAddress)));
    msg.addr1 = quint64(quintptr(&CSubRemoteCfg::UpgradeProgressCallback));
    msg.userPtr = quint64(quintptr(this));
    SendToLogic(msg);
}

void CSubRemoteCfg::UpgradeProgressCallback(int64_t loginHandle, int64_t, int position, int total, void* user)
{
    if (!user)
        return;
    std::lock_guard<std::mutex> lock(s_hostLock);
    // The user pointer is only compared and never followed, so a step that arrives after the
    // widget is gone ends here.
    if (!s_host || s_host != user)
        return;
    CDeviceRef device{uint32_t(s_host->m_devId.load())};
    // A step from another device or from an earlier login carries a different handle and is
    // dropped.
    if (!device || device->LoginHandleNow() != loginHandle)
        return;
    // The library's window belongs to the GUI thread.
    QMetaObject::invokeMethod(s_host, [position, total] { Configure_UpgradePos(position, total); },
                              Qt::QueuedConnection);
}

void CSubRemoteCfg::slot_UpgradeResult(int result)
{
    // Only -1 and -2 bring up a message; other results, 0 among them, show nothing here.
    const char* key = result == -1 ? "Config.Device does not support!"
                      : result == -2 ? "Config.It is the latest version!"
                                     : nullptr;
    if (!key)
        return;
    CInformation box(this);
    box.SetText(CInitLanguage::GetInstance()->GetString(key));
    box.exec();
}
