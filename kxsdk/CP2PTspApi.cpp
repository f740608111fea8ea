#include "kxsdk/CP2PTspApi.h"

#include "kxsdk/CNetSdkApi.h"
#include "platform/Platform.h"

namespace kxsdk {

namespace {

int NoDelPort(uint64_t, uint32_t)
{
    return -1;
}

int NoLogData(int, int* length, char*, int)
{
    if (length)
        *length = 0;
    return -1;
}

CP2PTspApi LoadApi()
{
    CP2PTspApi api;
    void* library = platform::LoadLibrary(CNetSdkApi::OwnFolder() + "libNpcMpiMonTsp.so");
    api.delPort = reinterpret_cast<CP2PTspApi::DelPortFn>(
        platform::GetProcAddress(library, "NPC_F_MPI_MON_DNP_DelPort"));
    api.getLogData = reinterpret_cast<CP2PTspApi::GetLogDataFn>(
        platform::GetProcAddress(library, "NPC_F_MPI_MON_DNP_GetLogData"));
    if (!api.delPort)
        api.delPort = &NoDelPort;
    if (!api.getLogData)
        api.getLogData = &NoLogData;
    return api;
}

}  // namespace

const CP2PTspApi& CP2PTspApi::Get()
{
    static const CP2PTspApi api = LoadApi();
    return api;
}

}  // namespace kxsdk
