#pragma once
// The worker module of talk (352-399).

#include "logic/CWorkerMdl.h"

class CDevTalkMdl : public CWorkerMdl {
public:
    explicit CDevTalkMdl(CProcessBase* owner);
};
