#include "logic/CWorkerMdl.h"

CWorkerMdl::CWorkerMdl(CProcessBase* owner) : CProcessBase(owner, false) {}

int CWorkerMdl::OnRequest(const Inner_Envelope_t&)
{
    return -1;
}
