#pragma once
// The P2P port-mapping library, bound by name from the folder of this library; optional: without it
// every call answers with failure.

#include "devsim/p2p/NpcMpiMonTsp.h"

namespace kxsdk {

struct CP2PTspApi {
    decltype(&NPC_F_MPI_MON_DNP_CheckSrvConnState) checkConnState = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_GetBestSrv) getBestServer = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_CreateDevNetPortServer) createServer = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_SetPrivateTrans) setPrivateTrans = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_AddPortByChNo) addPort = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_DelPort) delPort = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_GetDevConnectMode) connectMode = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_DevState_ClearList) stateClearList = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_DevState_AddDev) stateAddDevice = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_DevState_RequQueryDevState) stateQuery = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_DevState_GetDevState) stateOf = nullptr;
    decltype(&NPC_F_MPI_MON_DNP_GetLogData) getLogData = nullptr;

    static const CP2PTspApi& Get();
};

}  // namespace kxsdk
