#pragma once
// The worker module of live video (152-199).

#include "logic/CWorkerMdl.h"

class CRealPlayMdl : public CWorkerMdl {
public:
    explicit CRealPlayMdl(CProcessBase* owner);
};
