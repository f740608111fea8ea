#pragma once
// Held by the tour runner while it reads the running plan and by the tour pages while they change a
// plan's tasks: the runner's thread never walks a task list that is being changed, nor copies a task
// that is being released or edited.

#include <mutex>

class CTourPlanLock
{
public:
    CTourPlanLock();
    ~CTourPlanLock();
    CTourPlanLock(const CTourPlanLock&) = delete;
    CTourPlanLock& operator=(const CTourPlanLock&) = delete;

private:
    static std::mutex& Mutex();
};
