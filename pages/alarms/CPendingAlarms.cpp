/*
 * Merges repeats under one mutex: the map holds each key's position in the vector, so Put replaces
 * a configuration in place without changing the order.
 */
#include "CPendingAlarms.h"

bool CPendingAlarms::Put(Alarm alarm)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool wasEmpty = m_alarms.empty();
    const Key key{alarm.devId, alarm.channel, alarm.alarmType};
    const auto found = m_index.find(key);
    if (found != m_index.end()) {
        m_alarms[found->second].config = std::move(alarm.config);
    } else {
        m_index.emplace(key, m_alarms.size());
        m_alarms.push_back(std::move(alarm));
    }
    return wasEmpty;
}

std::vector<CPendingAlarms::Alarm> CPendingAlarms::TakeAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Alarm> taken;
    taken.swap(m_alarms);
    // Cleared together with the vector, since old positions would point into an emptied one.
    m_index.clear();
    return taken;
}
