#pragma once
// Whether another thread, the pump say, could take `lock` at this moment.

#include <mutex>
#include <thread>

inline bool FreeForAnotherThread(std::recursive_mutex& lock)
{
    bool took = false;
    std::thread pump([&] {
        took = lock.try_lock();
        if (took)
            lock.unlock();
    });
    pump.join();
    return took;
}
