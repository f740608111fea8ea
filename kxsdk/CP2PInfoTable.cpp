/*
 * Keeps records in a map under one mutex and hands out copies, so a caller's changes reach the
 * table only through Save.
 */
#include "kxsdk/CP2PInfoTable.h"

namespace kxsdk {

int CP2PInfoTable::Find(const std::string& deviceId, P2PInfoRecord* entry) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_entries.find(deviceId);
    if (found == m_entries.end())
        return -1;
    // A null entry turns the call into a plain test for presence.
    if (entry)
        *entry = found->second;
    return 0;
}

int CP2PInfoTable::FindByHandle(int64_t loginHandle, P2PInfoRecord* entry) const
{
    if (loginHandle == 0)   // entries without a login all hold 0
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    // A linear search; of several entries with this handle, the first in key order wins.
    for (const auto& item : m_entries) {
        if (item.second.loginHandle == loginHandle) {
            if (entry)
                *entry = item.second;
            return 0;
        }
    }
    return -1;
}

int CP2PInfoTable::Save(const std::string& key, const P2PInfoRecord& entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries[key] = entry;
    return 0;
}

}  // namespace kxsdk
