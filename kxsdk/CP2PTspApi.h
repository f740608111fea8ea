#pragma once
// The P2P port-mapping library, bound by name from the folder of this library; optional: without it
// every call answers with failure.

#include "devsim/p2p/NpcMpiMonTsp.h"

namespace kxsdk {

struct CP2PTspApi {
    using DelPortFn = decltype(&NPC_F_MPI_MON_DNP_DelPort);
    using GetLogDataFn = decltype(&NPC_F_MPI_MON_DNP_GetLogData);

    DelPortFn delPort = nullptr;
    GetLogDataFn getLogData = nullptr;

    static const CP2PTspApi& Get();
};

}  // namespace kxsdk
