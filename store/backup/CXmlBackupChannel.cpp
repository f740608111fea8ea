/*
 * Builds one channel record, giving Utf8Field::Copy the buffer size to bound the name.
 */
#include "CXmlBackupChannel.h"

#include "Utf8Field.h"

CXmlBackupChannel::CXmlBackupChannel(int deviceId, int channelNo, const char* name, int channelType)
    : m_channelType(channelType), m_deviceId(deviceId), m_channelNo(channelNo)
{
    Utf8Field::Copy(m_name, sizeof m_name, name);
}

CXmlBackupChannel::~CXmlBackupChannel() = default;
