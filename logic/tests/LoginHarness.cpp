/*
 * Runs one login module behind a router and collects what the router hands to the page callback.
 * The router creates its modules through MakeWorker, a plain function, so the services, the
 * environment and the created module pass through variables of this file. Messages go in through
 * Send and come back through OnPageMsg, which appends them under a lock that the reading methods
 * share.
 */
#include "LoginHarness.h"

#include <cstring>

#include "WaitFor.h"
#include "logic/CLogicMdl.h"
#include "logic/CLoginDeviceMdl.h"
#include "logic/CWorkerMdl.h"
#include "store/TextField.h"

namespace {

CLiveServices g_services;
CLoginModuleEnv g_env;
CLoginDeviceMdl* g_login = nullptr;

CProcessBase* MakeWorker(ModuleId_type id, CProcessBase* owner)
{
    if (id == ModuleId_Login)
        return g_login = new CLoginDeviceMdl(owner, g_services, g_env);
    return new CWorkerMdl(owner);
}

}  // namespace

LoginHarness::LoginHarness(const CLiveServices& services, const CLoginModuleEnv& env)
{
    // Both are set before the router exists, because MakeWorker passes them to the login module.
    g_services = services;
    g_env = env;
    m_router = new CLogicMdl(&MakeWorker);
    m_router->SetCallback(&OnPageMsg, this);
}

LoginHarness::~LoginHarness()
{
    delete m_router;
    g_login = nullptr;
}

CLoginDeviceMdl& LoginHarness::Module() const
{
    // Valid only after MakeWorker has run for ModuleId_Login; until then the pointer is null.
    return *g_login;
}

int LoginHarness::OnPageMsg(Inner_Envelope_t* envelope, void* user)
{
    auto* self = static_cast<LoginHarness*>(user);
    std::lock_guard<std::mutex> guard(self->m_lock);
    self->m_received.push_back(envelope->msg);
    return 0;
}

void LoginHarness::Send(Inner_Msg_t msg)
{
    // Only requests use up a number: the first goes out as 1, and a notification keeps the seq it
    // came with.
    if (msg.msgKind == MsgKind_Request)
        msg.seq = ++m_seq;
    m_router->PostFromUI(msg);
}

void LoginHarness::Notify(uint32_t msgId, uint32_t devId, const char* text1, const char* text2)
{
    Inner_Msg_t msg{};
    msg.msgId = msgId;
    msg.msgKind = MsgKind_Notify;
    msg.devId = devId;
    store::CopyTextField(msg.text1, text1);
    store::CopyTextField(msg.text2, text2);
    Send(msg);
}

std::vector<Inner_Msg_t> LoginHarness::Received() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

size_t LoginHarness::Count(const std::function<bool(const Inner_Msg_t&)>& match) const
{
    size_t n = 0;
    // Received() returns a copy, so match runs without m_lock held.
    for (const Inner_Msg_t& msg : Received())
        n += match(msg) ? 1 : 0;
    return n;
}

bool LoginHarness::WaitFor(const std::function<bool(const Inner_Msg_t&)>& match, int ms) const
{
    // The leading :: selects the free function; the bare name would find this method.
    return ::WaitFor([&] { return Count(match) > 0; }, ms);
}
