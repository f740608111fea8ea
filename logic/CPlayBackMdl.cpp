#include "logic/CPlayBackMdl.h"

CPlayBackMdl::CPlayBackMdl(CProcessBase* owner) : CWorkerMdl(owner) {}
