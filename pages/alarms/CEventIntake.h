#pragma once
// Events on their way from the thread that logs them to the event list: copies of their records,
// bounded to what the list can hold (the oldest give way, as the full list would drop them anyway),
// taken by the GUI thread in one batch.

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "app/EVENT_INFO.h"

class CEventIntake {
public:
    explicit CEventIntake(size_t capacity) : m_capacity(capacity) {}

    // Any thread. True when the intake was empty, so that the caller asks for one taking.
    bool Put(const EVENT_INFO& event);
    // Oldest first.
    std::vector<EVENT_INFO> TakeAll();

private:
    const size_t m_capacity;
    std::mutex m_lock;
    std::deque<EVENT_INFO> m_events;
};
