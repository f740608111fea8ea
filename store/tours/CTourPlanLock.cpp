/*
 * Each object holds one process-wide mutex from construction to destruction.
 */
#include "CTourPlanLock.h"

CTourPlanLock::CTourPlanLock()
{
    Mutex().lock();
}

CTourPlanLock::~CTourPlanLock()
{
    Mutex().unlock();
}

std::mutex& CTourPlanLock::Mutex()
{
    static std::mutex mutex;
    return mutex;
}
