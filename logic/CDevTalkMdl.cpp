#include "logic/CDevTalkMdl.h"

CDevTalkMdl::CDevTalkMdl(CProcessBase* owner) : CWorkerMdl(owner) {}
