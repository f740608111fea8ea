/*
 * Holds one disk id and owns nothing that needs freeing.
 */
#include "CXmlBackupDisk.h"

CXmlBackupDisk::CXmlBackupDisk(int diskId) : m_diskId(diskId) {}

CXmlBackupDisk::~CXmlBackupDisk() = default;
