#pragma once
// One period of a backup day: seconds since midnight (86400 is 24:00:00) and a type mask
// (4 Regular, 2 MD, 1 Alarm; 0 a free slot).

class CXmlBackupPeriod
{
public:
    CXmlBackupPeriod(unsigned index, int status, int start, int end, int type);
    virtual ~CXmlBackupPeriod();

    unsigned m_index;   // position within its day; not stored in the file
    int m_status;
    int m_start;
    int m_end;
    int m_type;
};
