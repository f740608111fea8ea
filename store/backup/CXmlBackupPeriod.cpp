/*
 * Stores the values of one period as given, without checking range or order.
 */
#include "CXmlBackupPeriod.h"

CXmlBackupPeriod::CXmlBackupPeriod(unsigned index, int status, int start, int end, int type)
    : m_index(index), m_status(status), m_start(start), m_end(end), m_type(type)
{
}

CXmlBackupPeriod::~CXmlBackupPeriod() = default;
