/*
 * Keeps the export names in one macro list that is expanded once into function pointer members,
 * typed from the declarations in KXSDK.h, and once in Open into lookups of the same names. A name
 * added to the list therefore gains its member and its lookup together. The pointers start null,
 * so Open has to succeed before a call goes through them.
 */
#pragma once
// The exports of a libKXSDK.so opened at run time, as the client binds them: by name.

#include "kxsdk/KXSDK.h"

#include <string>

// Every export, in ordinal order.
#define KXSDK_EXPORT_LIST(X) \
    X(Kvxn_InitSDK) \
    X(Kvxn_UnInitSDK) \
    X(Kvxn_LoginDevice) \
    X(Kvxn_Logout) \
    X(Kvxn_StartRealPlay) \
    X(Kvxn_StopRealPlay) \
    X(Kvxn_StartTalk) \
    X(Kvxn_StopTalk) \
    X(Kvxn_SendTalkData) \
    X(Kvxn_GetDevConfig) \
    X(Kvxn_SetDevConfig) \
    X(Kvxn_MakeKeyFrame) \
    X(Kvxn_SendPtzCtrl) \
    X(Kvxn_QueryRecrodFile) \
    X(Kvxn_PlaybackByRecordFile) \
    X(Kvxn_DownLoadByRecordFile) \
    X(Kvxn_PlaybackByTime) \
    X(Kvxn_PlaybackControl) \
    X(Kvxn_PausePlayback) \
    X(Kvxn_StopPlayback) \
    X(Kvxn_StopDownLoad) \
    X(Kvxn_SeekPlayBack) \
    X(Kvxn_SearchDevice) \
    X(Kvxn_SetMessageCallback) \
    X(Kvxn_SynDeviceTime) \
    X(Kvxn_IoControl) \
    X(KVXN_InitP2PServerAddress) \
    X(KVXN_MouseClick) \
    X(KVXN_Upgrade) \
    X(KVXN_SetDevStatusChangeCallback) \
    X(KVXN_AddPreLink) \
    X(KVXN_HS_GerDevState) \
    X(KVXN_HS_GetConnectMode) \
    X(KVXN_AddDevice) \
    X(KVXN_AudioEnableSend) \
    X(KVXN_CheckUpgradeFromServer) \
    X(KVXN_DecDevice) \
    X(KVXN_DeviceEdit) \
    X(KVXN_DeviceShare) \
    X(KVXN_DownLoadByTime) \
    X(KVXN_ForgetPwd) \
    X(KVXN_ForgetPwdCheck) \
    X(KVXN_GetAliDeviceList) \
    X(KVXN_GetDeviceList) \
    X(KVXN_GetKXDevList) \
    X(KVXN_Importend) \
    X(KVXN_LoginAliUser) \
    X(KVXN_LoginKXUser) \
    X(KVXN_LoginUser) \
    X(KVXN_Registered) \
    X(KVXN_SetConfigOverNet) \
    X(KVXN_StartDVRRecord) \
    X(KVXN_StartUpgradeFromServer) \
    X(KVXN_StopDVRRecord) \
    X(KVXN_UserRegCheck)

struct KxsdkLibrary {
// The leading :: picks the global function, not the member being declared under the same name.
// Kvxn_Logout becomes decltype(&::Kvxn_Logout) Kvxn_Logout = nullptr, and as decltype does not
// evaluate its operand, this needs no link against the library.
#define KX_EXPORT(name) decltype(&::name) name = nullptr;
    KXSDK_EXPORT_LIST(KX_EXPORT)
#undef KX_EXPORT
    void* handle = nullptr;

    // Opens the library and resolves every member; false with the reason when one is missing.
    bool Open(const std::string& path, std::string* why);
};
