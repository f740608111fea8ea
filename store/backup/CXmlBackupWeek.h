/*
 * Keeps a list of period pointers and one walk position inside the week itself, so a second
 * FirstPeriod restarts a walk that is already running.
 */
#pragma once
// One day of the backup week (0 Sunday ... 6 Saturday) and the periods it owns.

#include <list>

class CXmlBackupPeriod;

class CXmlBackupWeek
{
public:
    explicit CXmlBackupWeek(unsigned weekNo);
    virtual ~CXmlBackupWeek();
    CXmlBackupWeek(const CXmlBackupWeek&) = delete;
    CXmlBackupWeek& operator=(const CXmlBackupWeek&) = delete;

    CXmlBackupPeriod* AddPeriod(unsigned index, int status, int start, int end, int type);
    CXmlBackupPeriod* GetPeriod(unsigned index);
    CXmlBackupPeriod* FirstPeriod();
    CXmlBackupPeriod* NextPeriod();
    void Clear();
    const std::list<CXmlBackupPeriod*>& Periods() const { return m_periods; }

    unsigned m_weekNo;

private:
    std::list<CXmlBackupPeriod*> m_periods;
    // Points into this object's own m_periods; a copied week would still point into the source's
    // list.
    std::list<CXmlBackupPeriod*>::iterator m_cursor;
};
