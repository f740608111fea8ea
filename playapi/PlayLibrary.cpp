#include "playapi/PlayLibrary.h"

#include "platform/Platform.h"

#include <new>

namespace playapi {

namespace {
// Any address inside this library will do.
void AnchorOfThisLibrary() {}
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
    return platform::LibraryFolderOf(reinterpret_cast<const void*>(&AnchorOfThisLibrary));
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
