#pragma once
// The worker module of device login and cloud accounts (202-249).

#include "logic/CWorkerMdl.h"

class CLoginDeviceMdl : public CWorkerMdl {
public:
    explicit CLoginDeviceMdl(CProcessBase* owner);
};
