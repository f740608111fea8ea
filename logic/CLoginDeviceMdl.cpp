#include "logic/CLoginDeviceMdl.h"

CLoginDeviceMdl::CLoginDeviceMdl(CProcessBase* owner) : CWorkerMdl(owner) {}
