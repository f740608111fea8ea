/*
 * A worker thread fills m_handles without a lock, so other code touches the handles only after
 * joining it.
 */
#include "platform/Platform.h"

namespace platform {

// m_handles is declared before m_thread, so it already exists when the thread starts to fill it.
LibraryPreload::LibraryPreload(std::vector<std::string> paths)
    : m_thread([this, paths = std::move(paths)] {
          UseCrashStackOnThisThread();
          for (const std::string& path : paths)
              if (void* handle = LoadLibrary(path))
                  m_handles.push_back(handle);
      })
{
}

LibraryPreload::~LibraryPreload()
{
    Release();
}

void LibraryPreload::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void LibraryPreload::Release()
{
    Wait();
    for (void* handle : m_handles)
        FreeLibrary(handle);
    m_handles.clear();
}

}  // namespace platform
