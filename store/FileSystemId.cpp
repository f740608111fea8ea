/*
 * Asks stat for the device number of the file system that holds a path, and whether a path exists.
 */
#include "store/FileSystemId.h"

#include <sys/stat.h>

bool FileSystemId::Of(const std::string& path, dev_t* id)
{
    struct stat st {};
    if (path.empty())
        return false;
    if (::stat(path.c_str(), &st) != 0) {
        const size_t slash = path.rfind('/');
        // "/mnt/a/rec.avi" falls back to "/mnt/a", "/rec.avi" to "/", and "rec.avi" to ".".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    *id = st.st_dev;
    return true;
}

bool FileSystemId::Exists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}
