/*
 * Keeps at most one talk session, created by a start request and destroyed by a stop or by the
 * logout of its device. A stop request is answered, a stop notification is not. Failures return a
 * negative code and send no response from here.
 */
#include "logic/CDevTalkMdl.h"

#include "logic/CDeviceRef.h"
#include "logic/CTalkSession.h"
#include "logic/LogicMsgIds.h"

CDevTalkMdl::CDevTalkMdl(CProcessBase* owner, const CLiveServices& services)
    : CWorkerMdl(owner), m_services(services)
{
}

CDevTalkMdl::~CDevTalkMdl()
{
    // The worker is stopped first, so that no handler starts or ends a talk while the session is
    // torn down.
    Stop(kWaitForever);
    EndTalk(0);
}

int CDevTalkMdl::OnRequest(const Inner_Envelope_t& envelope)
{
    switch (envelope.msg.msgId) {
    case MSG_START_TALK:
        return StartTalk(envelope);
    case MSG_STOP_TALK:
        return StopTalk(envelope);
    default:
        return CWorkerMdl::OnRequest(envelope);
    }
}

int CDevTalkMdl::OnNotify(const Inner_Envelope_t& envelope)
{
    if (envelope.msg.msgId == MSG_STOP_TALK)
        StopTalk(envelope);
    else if (envelope.msg.msgId == MSG_STOP_LOGGED_OUT_TALK && m_session &&
             m_session->DeviceId == envelope.msg.devId)
        EndTalk(0);
    return 0;
}

int CDevTalkMdl::OnResponse(const Inner_Envelope_t&, const Inner_Envelope_t&)
{
    return 0;
}

void CDevTalkMdl::EndTalk(uint32_t channel)
{
    if (!m_session)
        return;
    // The callbacks are closed by the stop before the session is freed.
    m_session->Stop(channel);
    m_session.reset();
}

int CDevTalkMdl::StartTalk(const Inner_Envelope_t& request)
{
    const Inner_Msg_t& msg = request.msg;
    // A running talk blocks every new start, even one for the same device.
    if (m_session)
        return -2;
    CDeviceRef device(msg.devId);
    if (!device)
        return -1;
    auto session = std::make_unique<CTalkSession>(m_services);
    session->DeviceId = msg.devId;
    session->EncodeType = uint32_t(msg.param1);
    // The session stays local until it has started, so a failed start frees it and leaves the
    // module ready for another try.
    if (!session->Start(uint32_t(msg.param2), uint32_t(msg.param3)))
        return -3;
    m_session = std::move(session);
    Inner_Envelope_t response{};
    MakeResponse(request, response, 0);
    SendMsg(response, nullptr);
    return 0;
}

int CDevTalkMdl::StopTalk(const Inner_Envelope_t& envelope)
{
    // A stop naming another device is refused, but with no talk running a stop succeeds.
    if (m_session && m_session->DeviceId != envelope.msg.devId)
        return -1;
    EndTalk(uint32_t(envelope.msg.param3));
    if (envelope.msg.msgKind == MsgKind_Request) {
        Inner_Envelope_t response{};
        MakeResponse(envelope, response, 0);
        SendMsg(response, nullptr);
    }
    return 0;
}
