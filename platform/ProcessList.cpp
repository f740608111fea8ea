#include "platform/Platform.h"

#include <cctype>
#include <dirent.h>
#include <fstream>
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
    struct stat program {};
    if (stat(path.c_str(), &program) != 0)
        return false;
    const uid_t self = geteuid();
    for (const auto& p : ListProcesses()) {
        const std::string folder = "/proc/" + std::to_string(p.pid);
        struct stat owner {}, exe {};
        // The exe link leads to the file the process runs, whatever its name or the path it was started by.
        if (stat(folder.c_str(), &owner) == 0 && owner.st_uid == self && stat((folder + "/exe").c_str(), &exe) == 0 &&
            exe.st_dev == program.st_dev && exe.st_ino == program.st_ino)
            return true;
    }
    return false;
}

}  // namespace platform
