#pragma once
// The alarm-link store and alarmlink.xml. Used only under the data store's alarm-link mutex.

#include "store/AlarmLinkDevice.h"

#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class XMLAlarmLink {
public:
    XMLAlarmLink();
    ~XMLAlarmLink();

    AlarmLinkDevice* GetDevice(uint32_t devId, int channel, int channelType) const;
    AlarmLinkDevice* AddDevice(uint32_t devId, int channel, int channelType);
    // 0 written; -101 no path; -102 the file cannot be written.
    int Save(const char* path);
    int BuildDocument(TiXmlDocument& doc);
    // Reads a saved file back, replacing the store's records: 0 read; -101 no path; -102 the file
    // is missing or cannot be parsed (the store is left as it was); -201 no AlarmLink root.
    int Load(const char* path);
    void ClearDevices();

    const std::map<std::string, std::unique_ptr<AlarmLinkDevice>>& Devices() const { return m_devices; }

    static std::string MakeKey(uint32_t devId, int channel, int channelType);
    // Element name of an alarm type in the file; null for a type that is not written.
    static const char* TypeElementName(uint16_t alarmType);

private:
    static TiXmlElement* BuildConfigElement(AlarmLinkConfig& config, const char* name);
    static void ReadConfigElement(const TiXmlElement* e, AlarmLinkConfig& config);

    std::map<std::string, std::unique_ptr<AlarmLinkDevice>> m_devices;
};
