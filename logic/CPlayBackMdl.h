#pragma once
// The worker module of playback and download (402-499).

#include "logic/CWorkerMdl.h"

class CPlayBackMdl : public CWorkerMdl {
public:
    explicit CPlayBackMdl(CProcessBase* owner);
};
