#include "logic/CConfigureMdl.h"

CConfigureMdl::CConfigureMdl(CProcessBase* owner) : CWorkerMdl(owner) {}
