#include "platform/Platform.h"

#include <cctype>
#include <dirent.h>
#include <fstream>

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

}  // namespace platform
