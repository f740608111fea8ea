#pragma once
// backup.xml: the channels whose recordings the backup program saves, plus its general values and
// disks, which the client keeps untouched from load to save.

#include "CStoreFile.h"

#include <list>

class CXmlBackupChannel;
class CXmlBackupDisk;
class TiXmlDocument;

class CXmlBackUpManager
{
public:
    static constexpr const char* kFileName = "backup.xml";
    static constexpr int kPathSize = 260;
    static constexpr int kNameSize = 260;

    CXmlBackUpManager();
    virtual ~CXmlBackUpManager();
    CXmlBackUpManager(const CXmlBackUpManager&) = delete;
    CXmlBackUpManager& operator=(const CXmlBackUpManager&) = delete;

    // A file that holds data but cannot be read whole is kept and reported, and SaveFile refuses
    // (-102) until a later load reads it: the backup program writes the file too.
    int LoadFile(const char* path);
    int SaveFile();

    CXmlBackupChannel* FirstChannel();
    CXmlBackupChannel* NextChannel();
    CXmlBackupChannel* AddChannel(int deviceId, int channelNo, const char* name, int channelType);
    void ClearChannels();
    void ClearDisks();

    int ReadXml(TiXmlDocument& document);
    int WriteXml(TiXmlDocument& document);

    const char* Path() const { return m_path; }
    int PacketTime() const { return m_packetTime; }
    bool Cover() const { return m_cover; }
    int LinkPacketTime() const { return m_linkPacketTime; }
    int ReserveTime() const { return m_reserveTime; }
    const char* Name() const { return m_name; }
    const std::list<CXmlBackupDisk*>& Disks() const { return m_disks; }

private:
    std::list<CXmlBackupChannel*> m_channels;
    std::list<CXmlBackupChannel*>::iterator m_channelCursor;
    char m_path[kPathSize];
    int m_packetTime;
    bool m_cover;
    int m_linkPacketTime;
    int m_reserveTime;
    char m_name[kNameSize];
    std::list<CXmlBackupDisk*> m_disks;
    CStoreFile m_file;
};
