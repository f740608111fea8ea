#pragma once
// One disk of the backup program's settings in backup.xml; the client only carries it.

class CXmlBackupDisk
{
public:
    explicit CXmlBackupDisk(int diskId);
    virtual ~CXmlBackupDisk();

    int m_diskId;
};
