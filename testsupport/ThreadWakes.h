#pragma once
// Counts how often a thread of this process was switched in, from /proc. An idle thread that polls
// wakes tens of times a second; one that waits for its work is woken only when there is some.

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

inline std::set<pid_t> ThreadsOfThisProcess()
{
    std::set<pid_t> threads;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                threads.insert(pid_t(std::atoi(entry->d_name)));
        closedir(tasks);
    }
    return threads;
}

// The one thread in `after` that is not in `before`; 0 when there is not exactly one.
inline pid_t NewThread(const std::set<pid_t>& before, const std::set<pid_t>& after)
{
    pid_t found = 0;
    for (pid_t t : after)
        if (!before.count(t)) {
            if (found)
                return 0;
            found = t;
        }
    return found;
}

// The thread's switches from /proc: all of them, or only those where it went to sleep (a busy machine
// adds preemptions to the first).
inline uint64_t ThreadSwitches(pid_t thread, bool slept)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string line;
    uint64_t switches = 0;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || (!slept && line.rfind("nonvoluntary_ctxt_switches:", 0) == 0))
            switches += std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
    return switches;
}

inline uint64_t ThreadWakes(pid_t thread)
{
    return ThreadSwitches(thread, false);
}

inline uint64_t ThreadSleeps(pid_t thread)
{
    return ThreadSwitches(thread, true);
}
