/*
 * Holds the alarm configurations of one device channel in a map keyed by alarm type. GetConfig
 * only looks up, while AddConfig creates on demand. Both return pointers the record still owns,
 * which dangle after ClearConfigs, CopyFrom or destruction.
 */
#include "store/AlarmLinkDevice.h"

AlarmLinkDevice::AlarmLinkDevice(uint32_t devId, uint16_t channel, uint16_t channelType)
    : m_devId(devId), m_channel(channel), m_channelType(channelType)
{
}

AlarmLinkDevice::~AlarmLinkDevice()
{
    ClearConfigs();
}

AlarmLinkConfig* AlarmLinkDevice::GetConfig(uint16_t alarmType) const
{
    auto it = m_configs.find(alarmType);
    return it == m_configs.end() ? nullptr : it->second.get();
}

AlarmLinkConfig* AlarmLinkDevice::AddConfig(uint16_t alarmType)
{
    // operator[] inserts an empty pointer for a new type, so a null slot means new. An existing
    // configuration is returned with its settings intact.
    auto& slot = m_configs[alarmType];
    if (!slot)
        slot = std::make_unique<AlarmLinkConfig>(alarmType);
    return slot.get();
}

void AlarmLinkDevice::ClearConfigs()
{
    m_configs.clear();
}

int AlarmLinkDevice::CopyFrom(const AlarmLinkDevice* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    ClearConfigs();
    m_devId = source->m_devId;
    m_channel = source->m_channel;
    for (const auto& entry : source->m_configs) {
        // Cloning gives this record its own objects, so later edits on either side stay separate.
        std::unique_ptr<AlarmLinkConfig> clone(entry.second->Clone());
        const uint16_t type = clone->AlarmType();
        m_configs[type] = std::move(clone);
    }
    return 0;
}
