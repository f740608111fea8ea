#include "platform/Platform.h"

#include <cctype>
#include <dirent.h>
#include <fstream>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::vector<ProcessEntry> ListProcesses()
{
    std::vector<ProcessEntry> result;
    DIR* proc = opendir("/proc");
    if (!proc)
        return result;
    while (dirent* entry = readdir(proc)) {
        if (!isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        if (comm && std::getline(comm, name))
            result.push_back({std::atoi(entry->d_name), name});
    }
    closedir(proc);
    return result;
}

bool IsProcessRunning(const std::string& name)
{
    // comm holds at most 15 characters of the name.
    const std::string key = name.substr(0, 15);
    for (const auto& p : ListProcesses())
        if (p.name == key)
            return true;
    return false;
}

bool IsProgramRunning(const std::string& path)
{
    char wanted[PATH_MAX];
    if (!realpath(path.c_str(), wanted))
        return false;
    for (const auto& p : ListProcesses()) {
        const std::string folder = "/proc/" + std::to_string(p.pid);
        struct stat owner {};
        if (stat(folder.c_str(), &owner) != 0 || owner.st_uid != getuid())
            continue;
        char exe[PATH_MAX];
        const ssize_t n = readlink((folder + "/exe").c_str(), exe, sizeof exe - 1);
        if (n <= 0)
            continue;
        exe[n] = 0;
        if (std::string(exe) == wanted)
            return true;
    }
    return false;
}

}  // namespace platform
