/*
 * Owns the periods of one week entry, in the order they were added, and deletes them in Clear.
 * FirstPeriod and NextPeriod share one cursor, so nested walks over the same week would disturb
 * each other.
 */
#include "CXmlBackupWeek.h"

#include "CXmlBackupPeriod.h"
#include "ListWalk.h"

CXmlBackupWeek::CXmlBackupWeek(unsigned weekNo) : m_weekNo(weekNo), m_cursor(m_periods.end()) {}

CXmlBackupWeek::~CXmlBackupWeek()
{
    Clear();
}

CXmlBackupPeriod* CXmlBackupWeek::AddPeriod(unsigned index, int status, int start, int end, int type)
{
    auto* period = new CXmlBackupPeriod(index, status, start, end, type);
    m_periods.push_back(period);
    return period;
}

// With duplicate indexes, which AddPeriod does not prevent, the first match wins; null when none
// matches.
CXmlBackupPeriod* CXmlBackupWeek::GetPeriod(unsigned index)
{
    for (CXmlBackupPeriod* period : m_periods)
        if (period->m_index == index)
            return period;
    return nullptr;
}

CXmlBackupPeriod* CXmlBackupWeek::FirstPeriod()
{
    return ListWalk::First(m_periods, m_cursor);
}

CXmlBackupPeriod* CXmlBackupWeek::NextPeriod()
{
    return ListWalk::Next(m_periods, m_cursor);
}

void CXmlBackupWeek::Clear()
{
    for (CXmlBackupPeriod* period : m_periods)
        delete period;
    m_periods.clear();
    // Keeps the cursor from pointing at a removed element.
    m_cursor = m_periods.end();
}
