/*
 * Gives worker modules a default refusal for requests and one way to address notifications to the
 * pages.
 */
#include "logic/CWorkerMdl.h"

CWorkerMdl::CWorkerMdl(CProcessBase* owner) : CProcessBase(owner, false) {}

int CWorkerMdl::OnRequest(const Inner_Envelope_t&)
{
    return -1;
}

void CWorkerMdl::PostToPage(Inner_Msg_t& msg, ModuleId_type sender)
{
    Inner_Envelope_t envelope{};
    // Set before the copy below, so the caller's own message is changed too.
    msg.msgKind = MsgKind_Notify;
    envelope.msg = msg;
    envelope.senderId = sender;
    envelope.receiverId = ModuleId_Page;
    SendMsg(envelope, nullptr);
}
