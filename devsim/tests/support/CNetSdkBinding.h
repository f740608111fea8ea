/*
 * Gives tests one typed pointer for each library function they call. Load must have returned true
 * before the pointers are used, since until then any of them may be null. Their types come from
 * the declarations in NetSdkModule.h, so a changed signature there shows up as a compile error at
 * calls that no longer fit.
 */
#pragma once
// libNetSdkModule.so bound the way the device-access library binds it: loaded with
// platform::LoadLibrary, functions resolved by ordinal and by name.

#include <string>

#include "NetSdkModule.h"

struct CNetSdkBinding {
    // decltype only reads the declaration and does not use the function, so these fields create no
    // link dependency on the library. The number in the type must be the ordinal that Load passes
    // for the field.
    decltype(&Ordinal_1) setMessageCallback = nullptr;
    decltype(&Ordinal_2) release = nullptr;
    decltype(&Ordinal_3) lastError = nullptr;
    decltype(&Ordinal_4) connectSettings = nullptr;
    decltype(&Ordinal_5) login = nullptr;
    decltype(&Ordinal_6) logout = nullptr;
    decltype(&Ordinal_7) setEventCallback = nullptr;
    decltype(&Ordinal_8) openAlarm = nullptr;
    decltype(&Ordinal_9) closeAlarm = nullptr;
    decltype(&Ordinal_10) configRead = nullptr;
    decltype(&Ordinal_11) configWrite = nullptr;
    decltype(&Ordinal_14) streamOpen = nullptr;
    decltype(&Ordinal_15) streamClose = nullptr;
    decltype(&Ordinal_19) setDataCallback = nullptr;
    decltype(&Ordinal_20) removeDataCallback = nullptr;
    decltype(&Ordinal_21) searchRecords = nullptr;
    decltype(&Ordinal_23) playbackByFile = nullptr;
    decltype(&Ordinal_25) playbackByTime = nullptr;
    decltype(&Ordinal_26) playbackStop = nullptr;
    decltype(&Ordinal_27) playbackControl = nullptr;
    decltype(&Ordinal_28) downloadByFile = nullptr;
    decltype(&Ordinal_30) downloadStop = nullptr;
    decltype(&Ordinal_35) ptz = nullptr;
    decltype(&Ordinal_36) deviceControl = nullptr;
    decltype(&Ordinal_37) lanSearch = nullptr;
    decltype(&Ordinal_38) talkStart = nullptr;
    decltype(&Ordinal_39) talkSend = nullptr;
    decltype(&Ordinal_40) talkStop = nullptr;
    decltype(&Ordinal_45) bitRates = nullptr;
    decltype(&Ordinal_57) deviceKind = nullptr;
    decltype(&Ordinal_56) keyFrame = nullptr;
    decltype(&Ordinal_67) audioSwitch = nullptr;
    decltype(&Ordinal_62) preLinkState = nullptr;
    decltype(&Ordinal_63) preLinkStart = nullptr;
    // From here on functions are looked up by exported name, so renaming one in NetSdkModule.h
    // also means changing the string in Load.
    decltype(&NET_SDK_GetDevConfigV2) configReadV2 = nullptr;
    decltype(&NET_SDK_GetFileByTime_V4) downloadByTime = nullptr;
    decltype(&NET_SDK_DanaLoginUser) danaLogin = nullptr;
    decltype(&NET_SDK_DanaGetDeviceList) danaList = nullptr;
    decltype(&NET_SDK_Registered) registerAccount = nullptr;
    decltype(&NET_SDK_UserRegCheck) registerCheck = nullptr;
    decltype(&NET_SDK_ForgetPwd) forgetPassword = nullptr;
    decltype(&NET_SDK_ForgetPwdCheck) forgetPasswordCheck = nullptr;
    decltype(&NET_SDK_AddDevice) addCloudDevice = nullptr;

    // Loads the staged library; false with `error` when a function is missing.
    bool Load(std::string* error);
    // Null before Load and after a load that failed; the function pointers are valid only while
    // this library stays loaded.
    void* library = nullptr;
};
