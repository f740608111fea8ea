/*
 * Splits the cores the process is allowed to use into two lists in ascending order, then turns a
 * list into an affinity mask and applies it to the calling thread or to the threads listed under a
 * process's /proc task folder.
 */
#include "CorePinning.h"

#include <dirent.h>

#include <cstdlib>
#include <string>

CorePinning::CorePinning(int clientCores)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            (int(m_client.size()) < clientCores ? m_client : m_other).push_back(cpu);
    Pin(0, m_client);
}

void CorePinning::Pin(pid_t pid, const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cores)
        CPU_SET(cpu, &set);
    if (pid == 0) {
        sched_setaffinity(0, sizeof set, &set);
        return;
    }
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return;
    while (dirent* entry = readdir(folder)) {
        const pid_t task = pid_t(std::atoi(entry->d_name));
        // The entries "." and ".." convert to 0, which sched_setaffinity would take as the calling
        // thread.
        if (task > 0)
            sched_setaffinity(task, sizeof set, &set);
    }
    closedir(folder);
}
