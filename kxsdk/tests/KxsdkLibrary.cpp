#include "kxsdk/tests/KxsdkLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn* slot, std::string* why)
{
    *slot = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!*slot && why)
        *why = std::string("missing export ") + name;
    return *slot != nullptr;
}

}  // namespace

bool KxsdkLibrary::Open(const std::string& path, std::string* why)
{
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (why)
            *why = dlerror();
        return false;
    }
#define KX_RESOLVE(name) ok = Resolve(handle, #name, &name, why) && ok
    bool ok = true;
    KX_RESOLVE(Kvxn_InitSDK);
    KX_RESOLVE(Kvxn_UnInitSDK);
    KX_RESOLVE(Kvxn_LoginDevice);
    KX_RESOLVE(Kvxn_Logout);
    KX_RESOLVE(Kvxn_StartRealPlay);
    KX_RESOLVE(Kvxn_StopRealPlay);
    KX_RESOLVE(Kvxn_StartTalk);
    KX_RESOLVE(Kvxn_StopTalk);
    KX_RESOLVE(Kvxn_SendTalkData);
    KX_RESOLVE(Kvxn_GetDevConfig);
    KX_RESOLVE(Kvxn_SetDevConfig);
    KX_RESOLVE(Kvxn_MakeKeyFrame);
    KX_RESOLVE(Kvxn_SendPtzCtrl);
    KX_RESOLVE(Kvxn_SetMessageCallback);
    KX_RESOLVE(Kvxn_IoControl);
    KX_RESOLVE(Kvxn_QueryRecrodFile);
    KX_RESOLVE(Kvxn_PlaybackByTime);
    KX_RESOLVE(KVXN_Importend);
    KX_RESOLVE(KVXN_LoginKXUser);
    KX_RESOLVE(KVXN_HS_GerDevState);
#undef KX_RESOLVE
    return ok;
}
