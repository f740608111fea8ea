/*
 * Queues event records under one mutex, so that an event put during a taking either joins that
 * batch or finds the queue empty and asks for another.
 */
#include "CEventIntake.h"

bool CEventIntake::Put(const EVENT_INFO& event)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool wasEmpty = m_events.empty();
    m_events.push_back(event);
    if (m_events.size() > m_capacity)
        m_events.pop_front();
    return wasEmpty;
}

std::vector<EVENT_INFO> CEventIntake::TakeAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<EVENT_INFO> taken(m_events.begin(), m_events.end());
    m_events.clear();
    return taken;
}
