/*
 * Keeps per-channel and per-device flags in memory, in maps that each have their own mutex. Replay
 * and freeze are two separate instances of the same WindowTable, so the one-line accessors only
 * choose the table. Entries are added or overwritten but not removed here, and a channel key that
 * was never set reads as off with window 0. The recording flags can also be walked one entry per
 * call.
 */
#include "store/CChannelFlags.h"

bool CChannelFlags::WindowTable::Get(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // find is used rather than operator[], so asking about an unknown key adds no entry.
    auto it = entries.find(key);
    return it != entries.end() && it->second.flag != 0;
}

int CChannelFlags::WindowTable::Window(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = entries.find(key);
    return it == entries.end() ? 0 : it->second.windowKey;
}

int CChannelFlags::WindowTable::Set(const std::string& key, bool on, int windowKey)
{
    std::lock_guard<std::mutex> lock(mutex);
    WindowFlag& entry = entries[key];
    entry.flag = on ? 1 : 0;
    // A window key of 0 means keep the stored one: Set(key, true, 5) followed by Set(key, false,
    // 0) turns the flag off while Window(key) still gives 5.
    if (windowKey != 0)
        entry.windowKey = windowKey;
    return 0;
}

bool CChannelFlags::GetReplayState(const std::string& key) const { return m_replay.Get(key); }
int CChannelFlags::GetReplayWindow(const std::string& key) const { return m_replay.Window(key); }
int CChannelFlags::SetReplayState(const std::string& key, bool on, int windowKey) { return m_replay.Set(key, on, windowKey); }
bool CChannelFlags::GetFreezeState(const std::string& key) const { return m_freeze.Get(key); }
int CChannelFlags::GetFreezeWindow(const std::string& key) const { return m_freeze.Window(key); }
int CChannelFlags::SetFreezeState(const std::string& key, bool on, int windowKey) { return m_freeze.Set(key, on, windowKey); }

int CChannelFlags::SetDevFreeze(int id, int value)
{
    std::lock_guard<std::mutex> lock(m_devFreezeMutex);
    m_devFreeze[id] = value;
    return 0;
}

// The bool result tells a device that reported 0 from one that reported nothing.
bool CChannelFlags::GetDevFreeze(int id, int& value) const
{
    std::lock_guard<std::mutex> lock(m_devFreezeMutex);
    const auto found = m_devFreeze.find(id);
    if (found == m_devFreeze.end())
        return false;
    value = found->second;
    return true;
}

bool CChannelFlags::GetLocalRecordState(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    auto it = m_localRecord.find(key);
    return it != m_localRecord.end() && it->second != 0;
}

int CChannelFlags::SetLocalRecordState(const std::string& key, bool on)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_localRecord[key] = on ? 1 : 0;
    return 0;
}

int CChannelFlags::GetFirstLocalRecord(bool& on, std::string& key)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    // One lock covers both the cursor step and the reading of the entry it yields, so the map
    // cannot change between them through these methods.
    return TakeRecordState(m_recordCursor.First(m_localRecord), on, key);
}

int CChannelFlags::GetNextLocalRecord(bool& on, std::string& key)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return TakeRecordState(m_recordCursor.Next(m_localRecord), on, key);
}

// The caller must already hold m_recordMutex. Locking it again here would be undefined, since
// std::mutex is not recursive. At the end of the walk on and key are left untouched.
int CChannelFlags::TakeRecordState(std::map<std::string, uint8_t>::const_iterator it, bool& on, std::string& key) const
{
    if (it == m_localRecord.end())
        return -1;
    key = it->first;
    on = it->second != 0;
    return 0;
}
