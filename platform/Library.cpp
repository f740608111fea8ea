#include "platform/Platform.h"

#include "platform/LibraryFileCheck.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>

namespace platform {

namespace {
thread_local std::string t_lastError;

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void* Fail(const std::string& why)
{
    t_lastError = why;
    return nullptr;
}
}  // namespace

std::string OrdinalSymbolName(int ordinal)
{
    return "Ordinal_" + std::to_string(ordinal);
}

void* LoadLibrary(const std::string& path)
{
    // dlopen("") would hand back the program itself.
    if (path.empty())
        return Fail("LoadLibrary: empty library path");
    // A damaged file is refused here: mapping a segment that ends past the file's end kills the
    // process with SIGBUS inside the system loader. Bare names are left to the loader's search.
    std::string damaged;
    if (path.find('/') != std::string::npos && !LibraryFileCheck::IsLoadable(path, &damaged))
        return Fail(path + ": " + damaged);
    // Dependencies come from the library's own folder through its $ORIGIN run path; the working
    // directory is never touched, since other threads may be opening files by relative names.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        return Fail(error ? error : path + ": dlopen failed");
    }
    t_lastError.clear();
    return handle;
}

void* GetProcAddress(void* library, const char* name)
{
    if (!library)
        return Fail("GetProcAddress: no library handle");
    if (!name || !*name)
        return Fail("GetProcAddress: no symbol name");
    dlerror();
    void* symbol = dlsym(library, name);
    const char* error = dlerror();
    t_lastError = error ? error : "";
    return error ? nullptr : symbol;
}

void* GetProcAddress(void* library, int ordinal)
{
    return GetProcAddress(library, OrdinalSymbolName(ordinal).c_str());
}

bool FreeLibrary(void* library)
{
    return library && dlclose(library) == 0;
}

std::string LastLibraryError()
{
    return t_lastError;
}

std::string LibraryFolderOf(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP))
        return std::string();
    // The loader keeps the absolute origin even for a library opened by a relative path.
    char origin[PATH_MAX] = {};
    if (map && dlinfo(map, RTLD_DI_ORIGIN, origin) == 0 && origin[0] == '/')
        return origin;
    return info.dli_fname ? FolderOf(info.dli_fname) : std::string();
}

}  // namespace platform
