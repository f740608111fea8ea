#pragma once
// The worker module of configuration (252-349).

#include "logic/CWorkerMdl.h"

class CConfigureMdl : public CWorkerMdl {
public:
    explicit CConfigureMdl(CProcessBase* owner);
};
