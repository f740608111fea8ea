/*
 * Keeps one 544-byte record per login handle in a map. Each method holds m_lock for its whole body
 * and passes records by copy, so no caller keeps a reference into the map.
 */
#include "kxsdk/CAlarmStateTable.h"

namespace kxsdk {

void CAlarmStateTable::Put(int64_t loginHandle, const Record& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records[loginHandle] = record;
}

bool CAlarmStateTable::Find(int64_t loginHandle, Record* record) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_records.find(loginHandle);
    if (found == m_records.end())
        return false;
    if (record)
        *record = found->second;
    return true;
}

void CAlarmStateTable::Erase(int64_t loginHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.erase(loginHandle);
}

CAlarmStateTable::Record CAlarmStateTable::Update(int64_t loginHandle, size_t offset, uint8_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Record& record = m_records.try_emplace(loginHandle, Record{}).first->second;
    // An offset of 544 or more changes nothing, though the login still gets its record.
    if (offset < record.size())
        record[offset] = value;
    return record;
}

}  // namespace kxsdk
