/*
 * Asks statvfs about the filesystem that holds the path and turns its block counts into bytes.
 */
#include "platform/Platform.h"

#include <sys/statvfs.h>

namespace platform {

bool GetDiskFreeSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes)
{
    struct statvfs st {};
    if (path.empty() || statvfs(path.c_str(), &st) != 0)
        return false;
    // f_bavail leaves out the blocks reserved for root.
    if (freeBytes)
        *freeBytes = uint64_t(st.f_bavail) * st.f_frsize;
    if (totalBytes)
        *totalBytes = uint64_t(st.f_blocks) * st.f_frsize;
    return true;
}

}  // namespace platform
