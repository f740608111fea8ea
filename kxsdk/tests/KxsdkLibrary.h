#pragma once
// The exports of a libKXSDK.so opened at run time, as the client binds them: by name.

#include "kxsdk/KXSDK.h"

#include <string>

struct KxsdkLibrary {
#define KX_EXPORT(name) decltype(&::name) name = nullptr
    KX_EXPORT(Kvxn_InitSDK);
    KX_EXPORT(Kvxn_UnInitSDK);
    KX_EXPORT(Kvxn_LoginDevice);
    KX_EXPORT(Kvxn_Logout);
    KX_EXPORT(Kvxn_StartRealPlay);
    KX_EXPORT(Kvxn_StopRealPlay);
    KX_EXPORT(Kvxn_StartTalk);
    KX_EXPORT(Kvxn_StopTalk);
    KX_EXPORT(Kvxn_SendTalkData);
    KX_EXPORT(Kvxn_GetDevConfig);
    KX_EXPORT(Kvxn_SetDevConfig);
    KX_EXPORT(Kvxn_MakeKeyFrame);
    KX_EXPORT(Kvxn_SendPtzCtrl);
    KX_EXPORT(Kvxn_SetMessageCallback);
    KX_EXPORT(Kvxn_IoControl);
    KX_EXPORT(Kvxn_QueryRecrodFile);
    KX_EXPORT(Kvxn_PlaybackByTime);
    KX_EXPORT(KVXN_Importend);
    KX_EXPORT(KVXN_LoginKXUser);
    KX_EXPORT(KVXN_HS_GerDevState);
#undef KX_EXPORT
    void* handle = nullptr;

    // Opens the library and resolves every member; false with the reason when one is missing.
    bool Open(const std::string& path, std::string* why);
};
