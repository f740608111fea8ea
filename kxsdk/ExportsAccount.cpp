// Exported account, cloud and P2P functions. Operations this library does not carry out yet answer
// with their failure value: 0 for handles, false, and -1 for results whose success is 0.

#include "kxsdk/ExportGuard.h"
#include "kxsdk/KXSDK.h"

using kxsdk::CSDKKXConnect;
using kxsdk::OnConnection;

extern "C" {

bool KVXN_InitP2PServerAddress(const char* address, uint32_t port, const char* loginName, const char* loginPassword,
                               uint32_t kind)
{
    if (kind == 2)
        return OnConnection(false, [&](CSDKKXConnect& c) {
            c.SetGoolinkServer(address, port, loginPassword);
            return true;
        });
    if (kind == 3) {
        // The port-server settings are kept, and the answer is false all the same.
        OnConnection(false, [&](CSDKKXConnect& c) {
            c.SetPortServer(address, loginName, loginPassword);
            return false;
        });
        return false;
    }
    return true;
}

int64_t KVXN_MouseClick(int64_t, void*)
{
    return 0;
}

int64_t KVXN_Upgrade(int64_t, const char*, uint32_t, void*, uint64_t)
{
    return 0;
}

int64_t KVXN_SetDevStatusChangeCallback(KXSDK_DevStateCallback callback, uint64_t user)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.SetDevStatusChangeCallback(callback, user); });
}

int64_t KVXN_AddPreLink(const char* address)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.AddPreLink(address); });
}

int32_t KVXN_HS_GerDevState(void* entries, uint32_t count)
{
    return OnConnection<int32_t>(-1, [&](CSDKKXConnect& c) { return c.GetDevState(entries, count); });
}

bool KVXN_HS_GetConnectMode(const char* deviceId, uint32_t, uint64_t)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.GetConnectMode(deviceId); });
}

int64_t KVXN_AddDevice(void*, void*)
{
    return -1;
}

int64_t KVXN_AudioEnableSend(int64_t streamHandle, uint8_t enable)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.AudioEnableSend(streamHandle, enable); });
}

bool KVXN_CheckUpgradeFromServer(int64_t, void*, uint32_t)
{
    return false;
}

int64_t KVXN_DecDevice(void*)
{
    return -1;
}

int64_t KVXN_DeviceEdit(void*, void*)
{
    return -1;
}

int64_t KVXN_DeviceShare(void*, void*, void*, uint32_t)
{
    return -1;
}

int64_t KVXN_DownLoadByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                            uint32_t recordType, const char* localPath, uint8_t flag, void* callback, uint64_t user,
                            uint32_t last)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.Playback().DownloadTime(loginHandle, channel, startTime, endTime, recordType, localPath, flag,
                                         callback, user, last);
    });
}

int64_t KVXN_ForgetPwd(const char*)
{
    return -1;
}

int64_t KVXN_ForgetPwdCheck(const char*, const char*, const char*)
{
    return -1;
}

int64_t KVXN_GetAliDeviceList(void*)
{
    return -1;
}

int64_t KVXN_GetDeviceList(void*, uint32_t, uint32_t)
{
    return -1;
}

bool KVXN_GetKXDevList(const char*, uint32_t, uint32_t, void*, int32_t*)
{
    return false;
}

bool KVXN_Importend(void)
{
    // No own-cloud login exists yet, so there is nothing to log out of.
    return true;
}

int64_t KVXN_LoginAliUser(const char*, const char*, void*)
{
    return -1;
}

bool KVXN_LoginKXUser(const char*, const char*)
{
    return false;
}

int64_t KVXN_LoginUser(const char*, const char*, void*)
{
    return -1;
}

int64_t KVXN_Registered(const char*)
{
    return -1;
}

int32_t KVXN_SetConfigOverNet(uint32_t, uint32_t, void* record, uint32_t length, uint32_t)
{
    // The command is always the network settings, whatever kind the caller names.
    return OnConnection<int32_t>(-1, [&](CSDKKXConnect& c) { return c.SetConfigOverNet(record, length); });
}

bool KVXN_StartDVRRecord(int64_t loginHandle, uint32_t channel, uint32_t recordType)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.StartDeviceRecord(loginHandle, channel, recordType); });
}

bool KVXN_StartUpgradeFromServer(int64_t, void*, void*, uint64_t)
{
    return false;
}

bool KVXN_StopDVRRecord(int64_t loginHandle, uint32_t channel)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.StopDeviceRecord(loginHandle, channel); });
}

int64_t KVXN_UserRegCheck(const char*, const char*, const char*)
{
    return -1;
}

}  // extern "C"
