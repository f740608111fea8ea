/*
 * Routes envelopes between the pages and the five worker modules. A page message is wrapped by
 * PostFromUI and queued, then HandleMsg passes it to the worker named as receiver; an envelope
 * addressed to the page goes to the callback instead. Envelopes for neither are dispatched in the
 * router itself, where a logged-out device is turned into two orders to workers.
 */
#include "logic/CLogicMdl.h"

#include "logic/CConfigureMdl.h"
#include "logic/CDevTalkMdl.h"
#include "logic/CLoginDeviceMdl.h"
#include "logic/CPlayBackMdl.h"
#include "logic/CRealPlayMdl.h"
#include "logic/LogicMsgIds.h"

namespace {
// QThread::InheritPriority, the value 7 of its priority list.
constexpr QThread::Priority kModulePriority = QThread::InheritPriority;

CProcessBase* CreateClientWorker(ModuleId_type moduleId, CProcessBase* owner)
{
    switch (moduleId) {
    case ModuleId_RealPlay:
        return new CRealPlayMdl(owner);
    case ModuleId_Login:
        return new CLoginDeviceMdl(owner);
    case ModuleId_Configure:
        return new CConfigureMdl(owner);
    case ModuleId_Talk:
        return new CDevTalkMdl(owner);
    case ModuleId_Playback:
        return new CPlayBackMdl(owner);
    default:
        return nullptr;
    }
}
}  // namespace

CLogicMdl::CLogicMdl(WorkerFactory factory) : CProcessBase(this, true)
{
    if (!factory)
        factory = &CreateClientWorker;
    // The factory must return a module for each of the five ids, because the start loop below
    // calls them unchecked.
    m_realPlay = factory(ModuleId_RealPlay, this);
    m_login = factory(ModuleId_Login, this);
    m_configure = factory(ModuleId_Configure, this);
    m_talk = factory(ModuleId_Talk, this);
    m_playback = factory(ModuleId_Playback, this);
    for (CProcessBase* worker : WorkersInOrder())
        worker->Start(kModulePriority);
    // The router starts last, so the workers are already running when it forwards the first
    // envelope.
    Start(kModulePriority);
}

std::array<CProcessBase*, 5> CLogicMdl::WorkersInOrder() const
{
    return {m_realPlay, m_login, m_configure, m_talk, m_playback};
}

CLogicMdl::~CLogicMdl()
{
    // The router stops first: HandleMsg must not forward to a worker that is being deleted.
    Stop(kWaitForever);
    StopAll();
    delete m_realPlay;
    m_realPlay = nullptr;
    delete m_configure;
    m_configure = nullptr;
    delete m_talk;
    m_talk = nullptr;
    delete m_playback;
    m_playback = nullptr;
    // The login module's destructor logs out all devices, so this happens after the other modules
    // are gone.
    delete m_login;
    m_login = nullptr;
}

void CLogicMdl::PostFromUI(const Inner_Msg_t& msg)
{
    Inner_Envelope_t envelope{};
    envelope.msg = msg;
    envelope.senderId = ModuleId_Page;
    envelope.receiverId = ModuleForMsgId(msg.msgId);
    PostMsg(envelope);
}

void CLogicMdl::SetCallback(PageCallback callback, void* user)
{
    // CallPage holds the same lock while the callback runs, so once this returns the former
    // callback is neither running nor called again, and its user data may go. A callback must not
    // call SetCallback itself: the lock is not recursive.
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_callback = callback;
    m_user = user;
}

void CLogicMdl::StopAll()
{
    for (CProcessBase* worker : WorkersInOrder())
        if (worker)
            worker->Stop(kWaitForever);
}

CProcessBase* CLogicMdl::Worker(uint32_t moduleId) const
{
    switch (moduleId) {
    case ModuleId_RealPlay:
        return m_realPlay;
    case ModuleId_Talk:
        return m_talk;
    case ModuleId_Playback:
        return m_playback;
    case ModuleId_Configure:
        return m_configure;
    case ModuleId_Login:
        return m_login;
    default:
        return nullptr;
    }
}

int CLogicMdl::HandleMsg(const Inner_Envelope_t& envelope)
{
    if (envelope.receiverId == ModuleId_Page) {
        CallPage(envelope);
        return 0;
    }
    // Worker answers null for an id without a worker, which leaves the envelope to the router's
    // own Dispatch.
    if (CProcessBase* worker = Worker(envelope.receiverId)) {
        worker->PostMsg(envelope);
        return 0;
    }
    Dispatch(envelope);
    return 0;
}

void CLogicMdl::CallPage(const Inner_Envelope_t& envelope)
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    if (!m_callback)
        return;
    // The callback takes a pointer it may write through, so it gets a copy and the caller's
    // envelope stays as it was.
    Inner_Envelope_t copy = envelope;
    m_callback(&copy, m_user);
}

// A device was logged out: its live videos close and its talk ends.
int CLogicMdl::OnNotify(const Inner_Envelope_t& envelope)
{
    if (envelope.msg.msgId != MSG_DEVICE_LOGGED_OUT)
        return 0;
    // One envelope serves both posts; the device id stays and only receiver and message id change.
    Inner_Envelope_t out{};
    out.msg.msgKind = MsgKind_Notify;
    out.msg.devId = envelope.msg.devId;
    out.senderId = ModuleId_Router;
    out.receiverId = ModuleId_RealPlay;
    out.msg.msgId = MSG_CLOSE_LOGGED_OUT_VIDEOS;
    m_realPlay->PostMsg(out);
    out.receiverId = ModuleId_Talk;
    out.msg.msgId = MSG_STOP_LOGGED_OUT_TALK;
    m_talk->PostMsg(out);
    return 0;
}
