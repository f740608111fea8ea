#include "kxsdk/CNetSdkApi.h"

#include "kxsdk/KxLog.h"
#include "platform/Platform.h"

#include <dlfcn.h>

#include <string>

namespace kxsdk {

namespace {

// Stands in for an ordinal the library lacks: every call answers with the failure value.
template <typename R, typename... A>
R Missing(A...)
{
    // R() is zero, false or null for scalar types and is also valid for void, so one template
    // serves the different signatures.
    return R();
}

std::string KeyText(int ordinal)
{
    return "ordinal " + std::to_string(ordinal);
}

std::string KeyText(const char* name)
{
    return name;
}

// Binds an export by ordinal or by name; the failure stand-in when the library lacks it.
template <typename Key, typename R, typename... A>
void Bind(void* library, Key key, R (**slot)(A...))
{
    *slot = library ? reinterpret_cast<R (*)(A...)>(platform::GetProcAddress(library, key)) : nullptr;
    if (*slot)
        return;
    // Without a library the load failure has already been logged once, so the slots stay silent
    // here.
    if (library)
        KxLog("----NetSdkModule: %s missing----", KeyText(key).c_str());
    *slot = &Missing<R, A...>;
}

CNetSdkApi LoadApi()
{
    CNetSdkApi api;
    const std::string path = CNetSdkApi::OwnFolder() + "libNetSdkModule.so";
    void* library = platform::LoadLibrary(path);
    if (!library)
        KxLog("----NetSdkModule: cannot load %s: %s----", path.c_str(), platform::LastLibraryError().c_str());
    // The address found is cast to the slot's type, so a number paired with the wrong member still
    // compiles and then calls with the wrong signature; 13 must go to query, declared from
    // Ordinal_13.
    Bind(library, 1, &api.setMessageCallback);
    Bind(library, 2, &api.release);
    Bind(library, 3, &api.lastError);
    Bind(library, 4, &api.connectSettings);
    Bind(library, 5, &api.login);
    Bind(library, 6, &api.logout);
    Bind(library, 7, &api.setEventCallback);
    Bind(library, 8, &api.openAlarmChannel);
    Bind(library, 9, &api.closeAlarmChannel);
    Bind(library, 10, &api.getConfig);
    Bind(library, 11, &api.setConfig);
    Bind(library, 13, &api.query);
    Bind(library, 14, &api.openStream);
    Bind(library, 15, &api.closeStream);
    Bind(library, 19, &api.setDataCallback);
    Bind(library, 20, &api.removeDataCallback);
    Bind(library, 35, &api.ptz);
    Bind(library, 36, &api.deviceControl);
    Bind(library, 38, &api.startTalk);
    Bind(library, 39, &api.sendTalk);
    Bind(library, 40, &api.stopTalk);
    Bind(library, 45, &api.bitRates);
    Bind(library, 56, &api.keyFrame);
    Bind(library, 57, &api.deviceKind);
    Bind(library, 59, &api.channelStatus);
    Bind(library, 62, &api.preLinkState);
    Bind(library, 63, &api.startPreLink);
    Bind(library, 12, &api.setNetOverLan);
    Bind(library, 21, &api.searchRecords);
    Bind(library, 23, &api.playbackByFile);
    Bind(library, 25, &api.playbackByTime);
    Bind(library, 26, &api.stopPlayback);
    Bind(library, 27, &api.playbackControl);
    Bind(library, 28, &api.downloadByFile);
    Bind(library, 30, &api.stopDownload);
    Bind(library, "NET_SDK_GetFileByTime_V4", &api.downloadByTime);
    Bind(library, 32, &api.upgrade);
    Bind(library, 37, &api.lanSearch);
    Bind(library, 42, &api.startDeviceRecord);
    Bind(library, 43, &api.stopDeviceRecord);
    Bind(library, 61, &api.setDevStateCallback);
    Bind(library, 65, &api.upgradeFromServer);
    Bind(library, 66, &api.checkUpgrade);
    Bind(library, 67, &api.audioEnable);
    Bind(library, "NET_SDK_ClickMouse", &api.clickMouse);
    Bind(library, "NET_SDK_GetDevConfigV2", &api.getConfigV2);
    Bind(library, "NET_SDK_DanaLoginUser", &api.danaLogin);
    Bind(library, "NET_SDK_DanaGetDeviceList", &api.danaDeviceList);
    Bind(library, "NET_SDK_AliLoginUser", &api.aliLogin);
    Bind(library, "NET_SDK_AliGetDeviceList", &api.aliDeviceList);
    Bind(library, "NET_SDK_Registered", &api.registered);
    Bind(library, "NET_SDK_UserRegCheck", &api.userRegCheck);
    Bind(library, "NET_SDK_ForgetPwd", &api.forgetPwd);
    Bind(library, "NET_SDK_ForgetPwdCheck", &api.forgetPwdCheck);
    Bind(library, "NET_SDK_AddDevice", &api.addDevice);
    Bind(library, "NET_SDK_DecDevice", &api.decDevice);
    Bind(library, "NET_SDK_DeviceEdit", &api.deviceEdit);
    Bind(library, "NET_SDK_DeviceShare", &api.deviceShare);
    api.loaded = library != nullptr;
    return api;
}

}  // namespace

const CNetSdkApi& CNetSdkApi::Get()
{
    // A function-local static is initialised once even when several threads arrive together; the
    // later ones wait until the table is complete.
    static const CNetSdkApi api = LoadApi();
    return api;
}

std::string CNetSdkApi::OwnFolder()
{
    Dl_info info{};
    // dladdr names the module holding this very function, which need not be the main program;
    // /opt/app/libx.so gives /opt/app/.
    if (dladdr(reinterpret_cast<void*>(&CNetSdkApi::OwnFolder), &info) == 0 || !info.dli_fname)
        return std::string();
    const std::string self = info.dli_fname;
    const auto slash = self.find_last_of('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

}  // namespace kxsdk
