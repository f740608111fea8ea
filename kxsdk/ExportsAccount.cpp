// Exported account, cloud and P2P functions: each one hands its arguments to the connection object,
// or, for the Danale and Ali accounts, straight to the network library.

#include "kxsdk/ExportGuard.h"
#include "kxsdk/KXSDK.h"

using kxsdk::CSDKKXConnect;
using kxsdk::OnConnection;

extern "C" {

// Kind 2 uses the address, port and password; kind 3 uses the address, name and password. Any
// other kind touches nothing and answers true.
bool KVXN_InitP2PServerAddress(const char* address, uint32_t port, const char* loginName, const char* loginPassword,
                               uint32_t kind)
{
    if (kind == 2)
        return OnConnection(false, [&](CSDKKXConnect& c) {
            // Setting the server counts as success once the call returns; false means a missing
            // connection object or an exception.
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

// The result type is named explicitly because a plain 0 would be deduced as int and cut a 64-bit
// result down to 32 bits. The other exports with 64-bit results do the same.
int64_t KVXN_MouseClick(int64_t loginHandle, void* mouse)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.MouseClick(loginHandle, mouse); });
}

int64_t KVXN_Upgrade(int64_t loginHandle, const char* path, uint32_t upgradeType, void* progress, uint64_t user)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.Upgrade(loginHandle, path, upgradeType, progress, user);
    });
}

// A result of 0 can mean that there was no connection object, in which case no callback has been
// registered.
int64_t KVXN_SetDevStatusChangeCallback(KXSDK_DevStateCallback callback, uint64_t user)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.SetDevStatusChangeCallback(callback, user); });
}

int64_t KVXN_AddPreLink(const char* address)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.AddPreLink(address); });
}

// Fails with -1, while the neighbouring exports fail with 0 or false, so a caller cannot use one
// test for all of them.
int32_t KVXN_HS_GerDevState(void* entries, uint32_t count)
{
    return OnConnection<int32_t>(-1, [&](CSDKKXConnect& c) { return c.GetDevState(entries, count); });
}

// Only the device id reaches the method; the two unnamed parameters have no effect. False can be
// the method's own answer or stand for a missing connection object.
bool KVXN_HS_GetConnectMode(const char* deviceId, uint32_t, uint64_t)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.GetConnectMode(deviceId); });
}

// Both pointers are untyped in the interface but are read as character strings, so nothing else
// may be passed. The value -1 also stands for a missing connection object or an exception.
int64_t KVXN_AddDevice(void* first, void* second)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) {
        return c.Api().addDevice(static_cast<const char*>(first), static_cast<const char*>(second));
    });
}

int64_t KVXN_AudioEnableSend(int64_t streamHandle, uint8_t enable)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.AudioEnableSend(streamHandle, enable); });
}

bool KVXN_CheckUpgradeFromServer(int64_t loginHandle, void* info, uint32_t timeoutMs)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.CheckUpgradeFromServer(loginHandle, info, timeoutMs); });
}

// The untyped pointer is read as a character string, as in KVXN_AddDevice.
int64_t KVXN_DecDevice(void* text)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) { return c.Api().decDevice(static_cast<const char*>(text)); });
}

int64_t KVXN_DeviceEdit(void* first, void* second)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) {
        return c.Api().deviceEdit(static_cast<const char*>(first), static_cast<const char*>(second));
    });
}

// The three pointers are cast to character strings and keep their order; since they share one
// type, the compiler cannot notice a swap.
int64_t KVXN_DeviceShare(void* first, void* second, void* third, uint32_t value)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) {
        return c.Api().deviceShare(static_cast<const char*>(first), static_cast<const char*>(second),
                                   static_cast<const char*>(third), value);
    });
}

// Goes through the playback part of the connection object, not the network library directly, and
// so fails with 0 where the account calls fail with -1.
int64_t KVXN_DownLoadByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                            uint32_t recordType, const char* localPath, uint8_t flag, void* callback, uint64_t user,
                            uint32_t last)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.Playback().DownloadTime(loginHandle, channel, startTime, endTime, recordType, localPath, flag,
                                         callback, user, last);
    });
}

int64_t KVXN_ForgetPwd(const char* account)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) { return c.Api().forgetPwd(account); });
}

// Account, code and new password are all plain character pointers, so their order matters and a
// swap would still compile. KVXN_UserRegCheck uses the same order.
int64_t KVXN_ForgetPwdCheck(const char* account, const char* code, const char* newPassword)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) { return c.Api().forgetPwdCheck(account, code, newPassword); });
}

// No size travels with the buffer, so the caller must know beforehand how much room the list
// takes.
int64_t KVXN_GetAliDeviceList(void* buffer)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) { return c.Api().aliDeviceList(buffer); });
}

int64_t KVXN_GetDeviceList(void* buffer, uint32_t start, uint32_t count)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) { return c.Api().danaDeviceList(buffer, start, count); });
}

// The devices pointer must lead to an array of CloudDeviceInfo records of 364 bytes each, so 20 of
// them take 7280 bytes.
bool KVXN_GetKXDevList(const char* account, uint32_t pageIndex, uint32_t pageSize, void* devices, int32_t* count)
{
    return OnConnection(false, [&](CSDKKXConnect& c) {
        return c.OwnCloud().DeviceList(account, pageIndex, pageSize, static_cast<kxsdk::CloudDeviceInfo*>(devices),
                                       count);
    });
}

// Logs out of the own cloud and answers true in every case: the result of Logout, a missing
// connection object and an exception are all dropped.
bool KVXN_Importend(void)
{
    OnConnection(true, [](CSDKKXConnect& c) { return c.OwnCloud().Logout(); });
    return true;
}

// There are two outputs: the return value comes from the library call, and answer must point to an
// int for it.
int64_t KVXN_LoginAliUser(const char* account, const char* password, void* answer)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) {
        return c.Api().aliLogin(account, password, static_cast<int*>(answer));
    });
}

// Uses the own-cloud part of the connection object, unlike KVXN_LoginUser and KVXN_LoginAliUser,
// and reports a plain true or false with no separate answer value.
bool KVXN_LoginKXUser(const char* user, const char* password)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.OwnCloud().Login(user, password); });
}

int64_t KVXN_LoginUser(const char* account, const char* password, void* answer)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) {
        return c.Api().danaLogin(account, password, static_cast<int*>(answer));
    });
}

int64_t KVXN_Registered(const char* account)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) { return c.Api().registered(account); });
}

// Only the record and its length are used; the three unnamed parameters have no effect.
int32_t KVXN_SetConfigOverNet(uint32_t, uint32_t, void* record, uint32_t length, uint32_t)
{
    // The command is always the network settings, whatever kind the caller names.
    return OnConnection<int32_t>(-1, [&](CSDKKXConnect& c) { return c.SetConfigOverNet(record, length); });
}

bool KVXN_StartDVRRecord(int64_t loginHandle, uint32_t channel, uint32_t recordType)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.StartDeviceRecord(loginHandle, channel, recordType); });
}

bool KVXN_StartUpgradeFromServer(int64_t loginHandle, void* info, void* progress, uint64_t user)
{
    return OnConnection(false, [&](CSDKKXConnect& c) {
        return c.StartUpgradeFromServer(loginHandle, info, progress, user);
    });
}

// Takes no record type, so a stop names just the login and channel, whichever type
// KVXN_StartDVRRecord was given.
bool KVXN_StopDVRRecord(int64_t loginHandle, uint32_t channel)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.StopDeviceRecord(loginHandle, channel); });
}

int64_t KVXN_UserRegCheck(const char* account, const char* code, const char* password)
{
    return OnConnection<int64_t>(-1, [&](CSDKKXConnect& c) { return c.Api().userRegCheck(account, code, password); });
}

}  // extern "C"
