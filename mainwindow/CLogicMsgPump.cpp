/*
 * Carries router messages across threads: Callback posts a copy to the mailbox, and the loop takes
 * it out and dispatches it. Stop ends the loop before the next message, while FinishAndStop lets
 * it empty the mailbox first.
 */
#include "mainwindow/CLogicMsgPump.h"

#include <cstring>

#include "app/CGlobalContext.h"
#include "app/CLiveWndGuard.h"
#include "logic/CLogicMdl.h"
#include "logic/Inner_Envelope_t.h"
#include "platform/Platform.h"

int CLogicMsgPump::Send(Inner_Msg_t& msg)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (!context)
        return 0;
    // Saved before posting, since the answer may come on another thread before PostFromUI returns.
    if (msg.msgKind == MsgKind_Request)
        context->SaveRequest(msg);
    if (CLogicMdl* router = context->GetLogicMdl())
        router->PostFromUI(msg);
    return 0;
}

int CLogicMsgPump::Callback(Inner_Envelope_t* envelope, void* user)
{
    if (!user || !envelope)
        return 0;
    Inner_Msg_t msg;
    // The message must stay at the start of Inner_Envelope_t, as the bytes are taken from there.
    memcpy(&msg, envelope, sizeof(msg));
    CGlobalContext::GetInstance()->PostMsg(msg);
    return 0;
}

void CLogicMsgPump::Start()
{
    m_stop = false;
    m_finish = false;
    m_leave = false;
    m_thread.SetFunc(&CLogicMsgPump::LogicMsgThreadProc, this);
    m_thread.start();
}

void CLogicMsgPump::Stop()
{
    m_stop = true;
    Leave();
}

void CLogicMsgPump::FinishAndStop(int boundMs)
{
    // Start and bound are set before m_finish, because the loop uses them as soon as it sees that
    // flag.
    m_finishFrom = platform::GetTickCount();
    m_finishBoundMs = uint32_t(boundMs);
    m_finish = true;
    Leave();
}

void CLogicMsgPump::Leave()
{
    m_leave = true;
    if (CGlobalContext* context = CGlobalContext::GetInstance())
        context->WakeMsgWaiters();
    m_thread.wait();
}

void* CLogicMsgPump::LogicMsgThreadProc(void* self)
{
    static_cast<CLogicMsgPump*>(self)->LogicMsgLoop();
    return nullptr;
}

void CLogicMsgPump::LogicMsgLoop()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    while (!m_stop) {
        // Read before the mailbox is: if the finish comes just after an empty take, the loop must
        // look once more before it ends.
        const bool finishing = m_finish;
        if (finishing && platform::GetTickCount() - m_finishFrom >= m_finishBoundMs)
            return;
        Inner_Msg_t msg{};
        if (context->TakeMsg(msg) == 0) {
            CLiveWndGuard records(*context);
            if (m_dispatch(msg) == 0)
                continue;
        } else if (finishing) {
            return;
        }
        // Woken by a message or by the stop; the bound only limits a wake that went astray.
        context->WaitMsg(kIdleBoundMs, &m_leave);
    }
}
