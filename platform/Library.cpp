#include "platform/Platform.h"

#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <unistd.h>

#include <climits>

namespace platform {

namespace {
std::mutex g_loadLock;   // the working directory is process-wide
thread_local std::string t_lastError;

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
}  // namespace

std::string OrdinalSymbolName(int ordinal)
{
    return "Ordinal_" + std::to_string(ordinal);
}

void* LoadLibrary(const std::string& requested)
{
    std::lock_guard<std::mutex> guard(g_loadLock);
    char previous[PATH_MAX];
    const bool havePrevious = getcwd(previous, sizeof previous) != nullptr;
    // A relative path must still name the same file once the working directory has moved.
    const bool relative = !requested.empty() && requested[0] != '/' && requested.find('/') != std::string::npos;
    const std::string path = relative && havePrevious ? std::string(previous) + "/" + requested : requested;
    const std::string folder = FolderOf(path);
    const bool switched = !folder.empty() && chdir(folder.c_str()) == 0;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* error = handle ? nullptr : dlerror();
    t_lastError = handle ? std::string() : std::string(error ? error : "dlopen failed");
    if (switched && havePrevious && chdir(previous) != 0)
        OutputDebugString("----LoadLibrary: cannot restore the working directory----");
    return handle;
}

void* GetProcAddress(void* library, const char* name)
{
    if (!library || !name)
        return nullptr;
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
    // The loader keeps the absolute origin even for a library opened by a relative path from another cwd.
    char origin[PATH_MAX] = {};
    if (map && dlinfo(map, RTLD_DI_ORIGIN, origin) == 0 && origin[0] == '/')
        return origin;
    return info.dli_fname ? FolderOf(info.dli_fname) : std::string();
}

}  // namespace platform
