#pragma once
// backupPeriod.xml: the week schedule that the backup program follows.

#include "CStoreFile.h"

#include <list>

class CXmlBackupWeek;
class TiXmlDocument;

class CXmlBackupPeriodTimeManager
{
public:
    static constexpr const char* kFileName = "backupPeriod.xml";
    static constexpr int kPathSize = 256;

    CXmlBackupPeriodTimeManager();
    virtual ~CXmlBackupPeriodTimeManager();
    CXmlBackupPeriodTimeManager(const CXmlBackupPeriodTimeManager&) = delete;
    CXmlBackupPeriodTimeManager& operator=(const CXmlBackupPeriodTimeManager&) = delete;

    // A file that holds data but cannot be read whole is kept and reported, and SaveFile refuses
    // (-102) until a later load reads it.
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
    CStoreFile m_file;
};
