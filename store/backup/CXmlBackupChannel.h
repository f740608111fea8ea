#pragma once
// One backed-up channel of backup.xml.

class CXmlBackupChannel
{
public:
    // Room for the client's own names ("Channel%d", "Port%d") and for longer names read from a file,
    // which are cut at a character boundary.
    static constexpr int kNameSize = 64;

    CXmlBackupChannel(int deviceId, int channelNo, const char* name, int channelType);
    virtual ~CXmlBackupChannel();

    int m_channelType;   // 2 a video channel, 3 a port of the device
    int m_deviceId;
    int m_channelNo;     // counted from 0
    char m_name[kNameSize];
};
