/*
 * Keeps the weeks as pointers in a list, looked up or added by number, and carries them to and
 * from an XML document. SaveFile takes no path, so LoadFile comes first, even for a file still to
 * be created.
 */
#pragma once
// backupPeriod.xml: the week schedule that the backup program follows.

#include <list>

class CXmlBackupWeek;
class TiXmlDocument;

class CXmlBackupPeriodTimeManager
{
public:
    static constexpr int kPathSize = 256;

    CXmlBackupPeriodTimeManager();
    virtual ~CXmlBackupPeriodTimeManager();
    // A copy would share the week pointers in m_weeks with its source.
    CXmlBackupPeriodTimeManager(const CXmlBackupPeriodTimeManager&) = delete;
    CXmlBackupPeriodTimeManager& operator=(const CXmlBackupPeriodTimeManager&) = delete;

    int LoadFile(const char* path);
    int SaveFile();

    CXmlBackupWeek* GetWeek(unsigned weekNo);
    CXmlBackupWeek* AddWeek(unsigned weekNo);
    void Clear();

    int ReadXml(TiXmlDocument& document);
    int WriteXml(TiXmlDocument& document);

    const char* Path() const { return m_path; }
    const std::list<CXmlBackupWeek*>& Weeks() const { return m_weeks; }

private:
    char m_path[kPathSize];
    std::list<CXmlBackupWeek*> m_weeks;
};
