/*
 * Keeps the linkage settings of one alarm type together with a list of linked channels that
 * callers look up, change and walk. Lookups by device and channel go through Find, a linear
 * search, and the int-returning calls give 0 on success and -1 when nothing is there.
 * GetFirstPolicy and GetNextPolicy share one cursor stored in the object, so a walk begins with
 * the first, and two walks over the same object disturb each other. Copying takes the settings and
 * the list but not the source's walk position.
 */
#include "store/AlarmLinkConfig.h"

#include <cstring>

AlarmLinkConfig::AlarmLinkConfig(uint16_t alarmType) : m_alarmType(alarmType), m_cursor(m_policies.end()) {}

AlarmLinkConfig::AlarmLinkConfig(const AlarmLinkConfig& other) : m_alarmType(other.m_alarmType), m_cursor(m_policies.end())
{
    CopyFrom(&other);
}

AlarmLinkConfig& AlarmLinkConfig::operator=(const AlarmLinkConfig& other)
{
    CopyFrom(&other);
    return *this;
}

AlarmLinkConfig::~AlarmLinkConfig()
{
    ClearPolicies();
}

void AlarmLinkConfig::ResetSchedule()
{
    std::memset(Schedule, 0, sizeof(Schedule));
    // Only section 0 of each day gets an end, so it spans 00:00:00 to 23:59:59. The other five
    // stay zero, with begin equal to end.
    for (auto& day : Schedule) {
        day[0].EndHour = 23;
        day[0].EndMin = 59;
        day[0].EndSec = 59;
    }
}

std::list<AlarmLinkPolicy>::iterator AlarmLinkConfig::Find(uint32_t devId, int channel)
{
    for (auto it = m_policies.begin(); it != m_policies.end(); ++it) {
        // The stored 16-bit channel is widened rather than the argument narrowed, so 65537 cannot
        // wrap round and match channel 1. With duplicates the first entry wins.
        if (it->DevID == devId && static_cast<int>(it->Channel) == channel)
            return it;
    }
    return m_policies.end();
}

std::list<AlarmLinkPolicy>::const_iterator AlarmLinkConfig::Find(uint32_t devId, int channel) const
{
    for (auto it = m_policies.begin(); it != m_policies.end(); ++it) {
        if (it->DevID == devId && static_cast<int>(it->Channel) == channel)
            return it;
    }
    return m_policies.end();
}

bool AlarmLinkConfig::HasPolicy(uint32_t devId, int channel) const
{
    return Find(devId, channel) != m_policies.end();
}

int AlarmLinkConfig::GetPolicy(uint32_t devId, int channel, AlarmLinkPolicy& out) const
{
    auto it = Find(devId, channel);
    if (it == m_policies.end())
        return -1;
    out = *it;
    return 0;
}

int AlarmLinkConfig::AddPolicy(AlarmLinkPolicy policy)
{
    // Duplicates are not checked for: a second entry for the same device and channel lands behind
    // the first, where Find does not reach it until the first is deleted.
    m_policies.push_back(policy);
    return 0;
}

// Replaces the whole entry, DevID and Channel included, so it is afterwards found under the keys
// inside policy, not the ones passed in. The list node stays, so order and cursor hold.
int AlarmLinkConfig::ModifyPolicy(uint32_t devId, int channel, AlarmLinkPolicy policy)
{
    auto it = Find(devId, channel);
    if (it == m_policies.end())
        return -1;
    *it = policy;
    return 0;
}

int AlarmLinkConfig::DeletePolicy(uint32_t devId, int channel)
{
    auto it = Find(devId, channel);
    if (it == m_policies.end())
        return -1;
    // Erasing the entry under the cursor would leave it dangling, so the walk ends here and the
    // next GetNextPolicy returns -1. Erasing another entry leaves a std::list iterator valid.
    if (it == m_cursor)
        m_cursor = m_policies.end();
    m_policies.erase(it);
    return 0;
}

int AlarmLinkConfig::GetFirstPolicy(AlarmLinkPolicy& out)
{
    m_cursor = m_policies.begin();
    if (m_cursor == m_policies.end())
        return -1;
    out = *m_cursor;
    return 0;
}

int AlarmLinkConfig::GetNextPolicy(AlarmLinkPolicy& out)
{
    // Stepping past end() is undefined, so a finished or unstarted walk keeps returning -1 until
    // GetFirstPolicy is called.
    if (m_cursor == m_policies.end())
        return -1;
    ++m_cursor;
    if (m_cursor == m_policies.end())
        return -1;
    out = *m_cursor;
    return 0;
}

bool AlarmLinkConfig::HasPolicies() const
{
    return !m_policies.empty();
}

void AlarmLinkConfig::ClearPolicies()
{
    m_policies.clear();
    m_cursor = m_policies.end();
}

int AlarmLinkConfig::CopyFrom(const AlarmLinkConfig* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    m_alarmType = source->m_alarmType;
    Open = source->Open;
    Emap = source->Emap;
    Capture = source->Capture;
    Sound = source->Sound;
    std::memcpy(Schedule, source->Schedule, sizeof(Schedule));
    AlarmRecord = source->AlarmRecord;
    TimeBefore = source->TimeBefore;
    TimeAfter = source->TimeAfter;
    WndCount = source->WndCount;
    m_policies = source->m_policies;
    // Assigning the list may destroy or reuse the old nodes, so a walk in progress on this object
    // cannot continue.
    m_cursor = m_policies.end();
    return 0;
}

// The caller owns the returned object and must delete it or wrap it in a smart pointer.
AlarmLinkConfig* AlarmLinkConfig::Clone() const
{
    auto* clone = new AlarmLinkConfig(m_alarmType);
    clone->CopyFrom(this);
    return clone;
}
