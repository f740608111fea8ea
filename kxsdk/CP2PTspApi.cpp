#include "kxsdk/CP2PTspApi.h"

#include "kxsdk/CNetSdkApi.h"
#include "platform/Platform.h"

namespace kxsdk {

namespace {

// Stands in for a missing function: a failure result, and nothing written.
template <typename R, typename... A>
R Missing(A...)
{
    return R(-1);
}

// The length is set to 0 as well, so a caller that looks at it before the result finds no bytes to
// read.
int NoLogData(int, int* length, char*, int)
{
    if (length)
        *length = 0;
    return -1;
}

template <typename R, typename... A>
void Bind(void* library, const char* name, R (**slot)(A...), R (*fallback)(A...) = &Missing<R, A...>)
{
    *slot = library ? reinterpret_cast<R (*)(A...)>(platform::GetProcAddress(library, name)) : nullptr;
    if (!*slot)
        *slot = fallback;
}

uint64_t NoServer(const char*, uint32_t, const char*, const char*, int)
{
    return 0;
}

CP2PTspApi LoadApi()
{
    CP2PTspApi api;
    void* library = platform::LoadLibrary(CNetSdkApi::OwnFolder() + "libNpcMpiMonTsp.so");
    Bind(library, "NPC_F_MPI_MON_DNP_CheckSrvConnState", &api.checkConnState);
    Bind(library, "NPC_F_MPI_MON_DNP_GetBestSrv", &api.getBestServer);
    Bind(library, "NPC_F_MPI_MON_DNP_CreateDevNetPortServer", &api.createServer, &NoServer);
    Bind(library, "NPC_F_MPI_MON_DNP_SetPrivateTrans", &api.setPrivateTrans);
    Bind(library, "NPC_F_MPI_MON_DNP_AddPortByChNo", &api.addPort);
    Bind(library, "NPC_F_MPI_MON_DNP_DelPort", &api.delPort);
    Bind(library, "NPC_F_MPI_MON_DNP_GetDevConnectMode", &api.connectMode);
    Bind(library, "NPC_F_MPI_MON_DNP_DevState_ClearList", &api.stateClearList);
    Bind(library, "NPC_F_MPI_MON_DNP_DevState_AddDev", &api.stateAddDevice);
    Bind(library, "NPC_F_MPI_MON_DNP_DevState_RequQueryDevState", &api.stateQuery);
    Bind(library, "NPC_F_MPI_MON_DNP_DevState_GetDevState", &api.stateOf);
    Bind(library, "NPC_F_MPI_MON_DNP_GetLogData", &api.getLogData, &NoLogData);
    return api;
}

}  // namespace

const CP2PTspApi& CP2PTspApi::Get()
{
    // The static local is initialised once, even when several threads make the first call.
    static const CP2PTspApi api = LoadApi();
    return api;
}

}  // namespace kxsdk
