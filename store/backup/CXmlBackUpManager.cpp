/*
 * Holds the backup settings between loading and saving backup.xml. LoadFile and SaveFile give
 * m_file callbacks that clear, read and write, while the XML layout is handled in ReadXml and
 * WriteXml. These two must name the same elements and attributes, or a value is lost on the next
 * save. The object owns its channels and disks through raw pointers and deletes them in the clear
 * methods. FirstChannel and NextChannel share one cursor, so two walks over the channels cannot be
 * interleaved.
 */
#include "CXmlBackUpManager.h"

#include "CXmlBackupChannel.h"
#include "CXmlBackupDisk.h"
#include "CStoreFile.h"
#include "ListWalk.h"
#include "Utf8Field.h"
#include "XmlNumber.h"
#include "XmlStoreResult.h"

#include <tinyxml.h>

// The cursor can start at m_channels.end() because the list is declared before it and is therefore
// built first. The numbers are the values in force until a Maininfo element is read.
CXmlBackUpManager::CXmlBackUpManager()
    : m_channelCursor(m_channels.end()), m_path{}, m_packetTime(15), m_cover(false), m_linkPacketTime(1),
      m_reserveTime(5), m_name{}
{
}

CXmlBackUpManager::~CXmlBackUpManager()
{
    ClearChannels();
    ClearDisks();
}

int CXmlBackUpManager::LoadFile(const char* path)
{
    // ReadXml only appends, so without this a second load would double the lists. The single
    // values are not reset here; they stay until ReadXml sets them.
    const auto clear = [this] {
        ClearChannels();
        ClearDisks();
    };
    return m_file.LoadRecords(m_path, sizeof m_path, path, clear,
                              [this](TiXmlDocument& document) { return ReadXml(document); });
}

int CXmlBackUpManager::SaveFile()
{
    // The result of WriteXml can be dropped because it is XML_STORE_OK on every path.
    return m_file.SaveRecords(m_path, kFileName, [this](TiXmlDocument& document) { WriteXml(document); });
}

CXmlBackupChannel* CXmlBackUpManager::FirstChannel()
{
    return ListWalk::First(m_channels, m_channelCursor);
}

CXmlBackupChannel* CXmlBackUpManager::NextChannel()
{
    return ListWalk::Next(m_channels, m_channelCursor);
}

// Appends without looking for an existing channel with the same numbers. The list owns the object,
// and the returned pointer is valid until ClearChannels.
CXmlBackupChannel* CXmlBackUpManager::AddChannel(int deviceId, int channelNo, const char* name, int channelType)
{
    auto* channel = new CXmlBackupChannel(deviceId, channelNo, name, channelType);
    m_channels.push_back(channel);
    return channel;
}

void CXmlBackUpManager::ClearChannels()
{
    for (CXmlBackupChannel* channel : m_channels)
        delete channel;
    m_channels.clear();
    // The cursor may have pointed at a removed element, so it is moved to the end of the emptied
    // list.
    m_channelCursor = m_channels.end();
}

void CXmlBackUpManager::ClearDisks()
{
    for (CXmlBackupDisk* disk : m_disks)
        delete disk;
    m_disks.clear();
}

int CXmlBackUpManager::ReadXml(TiXmlDocument& document)
{
    TiXmlElement* root = document.FirstChildElement("BackupManager");
    if (!root)
        return XML_STORE_NO_ROOT;

    if (TiXmlElement* mainInfo = root->FirstChildElement("Maininfo")) {
        m_packetTime = XmlNumber::Parse(mainInfo->Attribute("PacketTime"));
        m_reserveTime = XmlNumber::Parse(mainInfo->Attribute("Reservetime"));
        m_linkPacketTime = XmlNumber::Parse(mainInfo->Attribute("Linkpackettime"));
        m_cover = XmlNumber::Parse(mainInfo->Attribute("Cover")) != 0;
        // Without the attribute the earlier name stays, unlike the numbers above, which are
        // assigned whenever Maininfo is present.
        if (const char* name = mainInfo->Attribute("Name"))
            Utf8Field::Copy(m_name, sizeof m_name, name);
        for (TiXmlElement* disk = mainInfo->FirstChildElement("Disk"); disk; disk = disk->NextSiblingElement("Disk"))
            m_disks.push_back(new CXmlBackupDisk(XmlNumber::Parse(disk->Attribute("Diskid"))));
    }

    TiXmlElement* channels = root->FirstChildElement("ChannelS");
    // A missing element means no channels and is no error: WriteXml leaves it out when the list is
    // empty.
    if (!channels)
        return XML_STORE_OK;
    for (TiXmlElement* channel = channels->FirstChildElement("Channel"); channel;
         channel = channel->NextSiblingElement("Channel")) {
        const char* name = channel->Attribute("Name");
        // A channel without a name ends the read with an error. The channels before it, and the
        // values and disks from Maininfo, are already in the object by then.
        if (!name)
            return XML_STORE_NO_ATTRIBUTE;
        AddChannel(XmlNumber::Parse(channel->Attribute("DevID")), XmlNumber::Parse(channel->Attribute("ChannelNo")), name,
                   XmlNumber::Parse(channel->Attribute("channeltype")));
    }
    return XML_STORE_OK;
}

int CXmlBackUpManager::WriteXml(TiXmlDocument& document)
{
    // LinkEndChild passes ownership of the node to its parent, so nothing is deleted here and the
    // document frees the whole tree.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("BackupManager");
    document.LinkEndChild(root);

    auto* mainInfo = new TiXmlElement("Maininfo");
    mainInfo->SetAttribute("Name", m_name);
    mainInfo->SetAttribute("PacketTime", m_packetTime);
    // Stored as 1 or 0; ReadXml takes any number other than 0 as true.
    mainInfo->SetAttribute("Cover", m_cover ? 1 : 0);
    mainInfo->SetAttribute("Reservetime", m_reserveTime);
    mainInfo->SetAttribute("Linkpackettime", m_linkPacketTime);
    for (const CXmlBackupDisk* disk : m_disks) {
        auto* element = new TiXmlElement("Disk");
        element->SetAttribute("Diskid", disk->m_diskId);
        mainInfo->LinkEndChild(element);
    }
    root->LinkEndChild(mainInfo);

    if (!m_channels.empty()) {
        auto* channels = new TiXmlElement("ChannelS");
        for (const CXmlBackupChannel* channel : m_channels) {
            auto* element = new TiXmlElement("Channel");
            element->SetAttribute("DevID", channel->m_deviceId);
            element->SetAttribute("ChannelNo", channel->m_channelNo);
            element->SetAttribute("Name", channel->m_name);
            element->SetAttribute("channeltype", channel->m_channelType);
            channels->LinkEndChild(element);
        }
        root->LinkEndChild(channels);
    }
    return XML_STORE_OK;
}
