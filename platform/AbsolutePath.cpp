/*
 * Makes a relative path absolute by joining it to the working directory, without resolving dots or
 * links.
 */
#include "platform/Platform.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : path;
}

}  // namespace platform
