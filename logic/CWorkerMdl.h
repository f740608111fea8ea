#pragma once
// A worker module of the router: a module thread that answers -1 to every request whose id it has
// no handler for. The modules add their handlers by overriding the three handlers and falling back
// to these.

#include "logic/CProcessBase.h"

class CWorkerMdl : public CProcessBase {
public:
    explicit CWorkerMdl(CProcessBase* owner);

protected:
    int OnRequest(const Inner_Envelope_t& envelope) override;
    // A notification for the pages (receiver 6) from module `sender`, through the owner.
    void PostToPage(Inner_Msg_t& msg, ModuleId_type sender);
};
