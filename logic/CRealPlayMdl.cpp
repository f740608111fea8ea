#include "logic/CRealPlayMdl.h"

CRealPlayMdl::CRealPlayMdl(CProcessBase* owner) : CWorkerMdl(owner) {}
