#pragma once
// The device network library, bound by ordinal at run time from the folder of this library.

#include "devsim/netsdk/NetSdkModule.h"

#include <string>

namespace kxsdk {

struct CNetSdkApi {
    decltype(&Ordinal_1) setMessageCallback = nullptr;
    decltype(&Ordinal_2) release = nullptr;
    decltype(&Ordinal_3) lastError = nullptr;
    decltype(&Ordinal_4) connectSettings = nullptr;
    decltype(&Ordinal_5) login = nullptr;
    decltype(&Ordinal_6) logout = nullptr;
    decltype(&Ordinal_7) setEventCallback = nullptr;
    decltype(&Ordinal_8) openAlarmChannel = nullptr;
    decltype(&Ordinal_9) closeAlarmChannel = nullptr;
    decltype(&Ordinal_10) getConfig = nullptr;
    decltype(&Ordinal_11) setConfig = nullptr;
    decltype(&Ordinal_13) query = nullptr;
    decltype(&Ordinal_14) openStream = nullptr;
    decltype(&Ordinal_15) closeStream = nullptr;
    decltype(&Ordinal_19) setDataCallback = nullptr;
    decltype(&Ordinal_20) removeDataCallback = nullptr;
    decltype(&Ordinal_35) ptz = nullptr;
    decltype(&Ordinal_36) deviceControl = nullptr;
    decltype(&Ordinal_38) startTalk = nullptr;
    decltype(&Ordinal_39) sendTalk = nullptr;
    decltype(&Ordinal_40) stopTalk = nullptr;
    decltype(&Ordinal_45) bitRates = nullptr;
    decltype(&Ordinal_56) keyFrame = nullptr;
    decltype(&Ordinal_57) deviceKind = nullptr;
    decltype(&Ordinal_59) channelStatus = nullptr;
    decltype(&Ordinal_62) preLinkState = nullptr;
    decltype(&Ordinal_63) startPreLink = nullptr;
    decltype(&Ordinal_12) setNetOverLan = nullptr;
    decltype(&Ordinal_21) searchRecords = nullptr;
    decltype(&Ordinal_23) playbackByFile = nullptr;
    decltype(&Ordinal_25) playbackByTime = nullptr;
    decltype(&Ordinal_26) stopPlayback = nullptr;
    decltype(&Ordinal_27) playbackControl = nullptr;
    decltype(&Ordinal_28) downloadByFile = nullptr;
    decltype(&Ordinal_30) stopDownload = nullptr;
    decltype(&NET_SDK_GetFileByTime_V4) downloadByTime = nullptr;
    decltype(&Ordinal_32) upgrade = nullptr;
    decltype(&Ordinal_37) lanSearch = nullptr;
    decltype(&Ordinal_42) startDeviceRecord = nullptr;
    decltype(&Ordinal_43) stopDeviceRecord = nullptr;
    decltype(&Ordinal_61) setDevStateCallback = nullptr;
    decltype(&Ordinal_65) upgradeFromServer = nullptr;
    decltype(&Ordinal_66) checkUpgrade = nullptr;
    decltype(&Ordinal_67) audioEnable = nullptr;
    decltype(&NET_SDK_ClickMouse) clickMouse = nullptr;
    decltype(&NET_SDK_GetDevConfigV2) getConfigV2 = nullptr;
    decltype(&NET_SDK_DanaLoginUser) danaLogin = nullptr;
    decltype(&NET_SDK_DanaGetDeviceList) danaDeviceList = nullptr;
    decltype(&NET_SDK_AliLoginUser) aliLogin = nullptr;
    decltype(&NET_SDK_AliGetDeviceList) aliDeviceList = nullptr;
    decltype(&NET_SDK_Registered) registered = nullptr;
    decltype(&NET_SDK_UserRegCheck) userRegCheck = nullptr;
    decltype(&NET_SDK_ForgetPwd) forgetPwd = nullptr;
    decltype(&NET_SDK_ForgetPwdCheck) forgetPwdCheck = nullptr;
    decltype(&NET_SDK_AddDevice) addDevice = nullptr;
    decltype(&NET_SDK_DecDevice) decDevice = nullptr;
    decltype(&NET_SDK_DeviceEdit) deviceEdit = nullptr;
    decltype(&NET_SDK_DeviceShare) deviceShare = nullptr;

    // True when libNetSdkModule.so was found beside this library.
    bool loaded = false;

    // The process-wide binding. Every entry is callable: a missing library or ordinal answers with
    // the failure value. Loaded on first use and kept until the process ends, because the network
    // library's threads may still be running after a release.
    static const CNetSdkApi& Get();
    // The folder that holds this library, with a trailing slash.
    static std::string OwnFolder();
};

}  // namespace kxsdk
