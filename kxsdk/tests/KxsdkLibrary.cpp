/*
 * Loads the library with dlopen and binds every listed export by name through dlsym into the
 * member of the same name.
 */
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
// Resolve stands left of && so that every name is looked up even after a miss; why then holds the
// last missing name.
#define KX_RESOLVE(name) ok = Resolve(handle, #name, &name, why) && ok;
    bool ok = true;
    KXSDK_EXPORT_LIST(KX_RESOLVE)
#undef KX_RESOLVE
    return ok;
}
