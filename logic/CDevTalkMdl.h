#pragma once
// The worker module of talk (352-399): at most one talk with one device at a time.

#include <memory>

#include "logic/CLiveServices.h"
#include "logic/CWorkerMdl.h"

class CTalkSession;

class CDevTalkMdl : public CWorkerMdl {
public:
    explicit CDevTalkMdl(CProcessBase* owner, const CLiveServices& services = CLiveServices());
    ~CDevTalkMdl() override;

    // The running talk, for a look at its counters; null when none runs.
    const CTalkSession* Session() const { return m_session.get(); }

protected:
    int OnRequest(const Inner_Envelope_t& envelope) override;
    int OnNotify(const Inner_Envelope_t& envelope) override;
    int OnResponse(const Inner_Envelope_t& response, const Inner_Envelope_t& request) override;

private:
    int StartTalk(const Inner_Envelope_t& request);
    int StopTalk(const Inner_Envelope_t& envelope);
    void EndTalk(uint32_t channel);

    CLiveServices m_services;
    std::unique_ptr<CTalkSession> m_session;
};
