/*
 * Plays the main window's part for the live modules, with the test's own thread as the message
 * loop. SendLogicMsg saves a request and posts it to the router; whatever the modules send back is
 * queued in the context by OnPageMsg. PumpUntil takes messages from that queue, and Dispatch
 * matches responses to their saved requests, records them and passes them to the monitor handle.
 * The Emit functions record what the handle wants shown. Services and module pointers are shared
 * file-wide, so only one LivePage should exist at a time.
 */
#include "LivePage.h"

#include <chrono>
#include <thread>

#include "logic/CConfigureMdl.h"
#include "logic/CDevTalkMdl.h"
#include "logic/CHostLoginReport.h"
#include "logic/CLoginDeviceMdl.h"
#include "logic/CPlayBackMdl.h"
#include "logic/CRealPlayMdl.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"

namespace {

// The router takes MakeWorker as a plain function, which cannot carry the services itself.
CLiveServices g_services;
CProcessBase* g_live = nullptr;
CProcessBase* g_login = nullptr;
CProcessBase* g_talk = nullptr;

// Remembers the modules the tests ask for by type; any id not listed gets the playback module.
CProcessBase* MakeWorker(ModuleId_type id, CProcessBase* owner)
{
    switch (id) {
    case ModuleId_RealPlay:
        return g_live = new CRealPlayMdl(owner, g_services);
    case ModuleId_Login:
        return g_login = new CLoginDeviceMdl(owner, g_services);
    case ModuleId_Configure:
        return new CConfigureMdl(owner, g_services);
    case ModuleId_Talk:
        return g_talk = new CDevTalkMdl(owner, g_services);
    default:
        return new CPlayBackMdl(owner);
    }
}

// Answers to other requests are only recorded, not passed to the handle.
bool AnsweredByHandle(uint32_t msgId)
{
    switch (msgId) {
    case 152: case 153: case 154: case 156: case 157: case 158: case 159: case 202: case 272: case 352: case 353:
        return true;
    default:
        return false;
    }
}

}  // namespace

LivePage::LivePage(CGlobalContext& context, const CLiveServices& services)
    : m_context(context), m_handle(&context)
{
    // Set before the router exists, since building it may already call MakeWorker.
    g_services = services;
    m_router = new CLogicMdl(&MakeWorker);
    m_router->SetCallback(&OnPageMsg, this);
    m_handle.SetPageLink(this);
    CHostLoginReport::SetSender([this](const QString& text) { hostReports.push_back(text); });
}

LivePage::~LivePage()
{
    CHostLoginReport::SetSender(nullptr);
    // Deleted while the handle and the recorded lists still exist; the module pointers are cleared
    // only after this.
    delete m_router;
    g_live = g_login = g_talk = nullptr;
}

CLoginDeviceMdl* LivePage::LoginModule() const
{
    return static_cast<CLoginDeviceMdl*>(g_login);
}

CDevTalkMdl* LivePage::TalkModule() const
{
    return static_cast<CDevTalkMdl*>(g_talk);
}

CRealPlayMdl* LivePage::LiveModule() const
{
    return static_cast<CRealPlayMdl*>(g_live);
}

int LivePage::OnPageMsg(Inner_Envelope_t* envelope, void* user)
{
    // Only queues: the notification and answer lists have no lock and are filled by the pumping
    // thread.
    static_cast<LivePage*>(user)->m_context.PostMsg(envelope->msg);
    return 0;
}

int LivePage::SendLogicMsg(Inner_Msg_t* msg)
{
    // Saved before posting, because the answer may arrive before PostFromUI returns and Dispatch
    // drops a response without a saved request.
    if (msg->msgKind == MsgKind_Request)
        m_context.SaveRequest(*msg);
    sent.push_back(*msg);
    m_router->PostFromUI(*msg);
    return 0;
}

void LivePage::Dispatch(const Inner_Msg_t& msg)
{
    if (msg.msgKind == MsgKind_Response) {
        Inner_Msg_t request{};
        if (m_context.TakeRequest(msg.seq, request) != 0)
            return;
        answers.push_back(msg);
        if (AnsweredByHandle(request.msgId))
            m_handle.OnLogicMsgAck(&request, &msg);
        return;
    }
    notifications.push_back(msg);
    m_handle.OnLogicMsgNotify(&msg);
}

bool LivePage::PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the time limit, so one already met returns true without
    // dispatching anything. A condition that never holds simply pumps for the given time.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Inner_Msg_t msg{};
        if (m_context.TakeMsg(msg) == 0)
            Dispatch(msg);
        else
            m_context.WaitMsg(10);
    }
    return true;
}

// Tests pass the list's size from before their action as `from`, so older states do not count.
bool LivePage::HasWndState(int32_t wndKey, int32_t code, size_t from) const
{
    for (size_t i = from; i < notifications.size(); ++i)
        if (notifications[i].msgId == NOTIFY_WINDOW_STATE && notifications[i].param4 == wndKey &&
            notifications[i].param2 == code)
            return true;
    return false;
}

bool LivePage::HasAnswer(uint32_t msgId, size_t from) const
{
    for (size_t i = from; i < answers.size(); ++i)
        if (answers[i].msgId == msgId)
            return true;
    return false;
}

// Points into the answers list, so it is valid only until the next answer is added.
const Inner_Msg_t* LivePage::LastAnswer(uint32_t msgId) const
{
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (it->msgId == msgId)
            return &*it;
    return nullptr;
}

void LivePage::EmitSetWndTitle(int32_t wnd, int32_t kindCode, const QString& title)
{
    titles.push_back({wnd, kindCode, title});
}

void LivePage::EmitSetWndMessage(int32_t wnd, int32_t kindCode, const QString& text)
{
    messages.push_back({wnd, kindCode, text});
}

void LivePage::EmitLoginDevice(uint32_t devId)
{
    loggedIn.push_back(devId);
}

void LivePage::EmitShowTipMessage(const QString& text, bool show, int32_t)
{
    if (show)
        tips.push_back(text);
}

int32_t LivePage::DeviceStatus(uint32_t devId)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(devId));
    if (!device)
        return -1;
    // Read before Release, after which the record may no longer be used.
    const int32_t status = device->Status;
    device->Release();
    return status;
}
