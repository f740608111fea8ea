#include "playapi/PlayLibrary.h"

#include "platform/Platform.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <new>

namespace playapi {

namespace {
// Any address inside this library will do for dladdr.
void AnchorOfThisLibrary() {}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
}  // namespace

PlayLibrary& PlayLibrary::Instance()
{
    // Never destroyed: the play library's threads may still be calling back while the process ends, so it
    // stays loaded to the end like a linked dependency. Static storage, so no leak is left behind.
    alignas(PlayLibrary) static unsigned char storage[sizeof(PlayLibrary)];
    static PlayLibrary* instance = new (storage) PlayLibrary;
    return *instance;
}

std::string PlayLibrary::OwnFolder()
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&AnchorOfThisLibrary), &info, reinterpret_cast<void**>(&map),
                 RTLD_DL_LINKMAP))
        return std::string();
    // The loader keeps the absolute origin even when we were opened by a relative path from another cwd.
    char origin[PATH_MAX] = {};
    if (map && dlinfo(map, RTLD_DI_ORIGIN, origin) == 0 && origin[0] == '/')
        return origin;
    return info.dli_fname ? FolderOf(info.dli_fname) : std::string();
}

PlayLibrary::PlayLibrary()
{
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        platform::OutputDebugString("----PlayApi: cannot find the wrapper's own folder----");
        return;
    }
    const std::string path = folder + "/" + FileName();
    m_library = platform::LoadLibrary(path);
    if (!m_library)
        platform::OutputDebugString("----PlayApi: cannot load " + path + ": " + platform::LastLibraryError() +
                                    "----");
}

void* PlayLibrary::Ordinal(int ordinal) const
{
    return m_library ? platform::GetProcAddress(m_library, ordinal) : nullptr;
}

void* PlayLibrary::Named(const char* name) const
{
    return m_library ? platform::GetProcAddress(m_library, name) : nullptr;
}

}  // namespace playapi
