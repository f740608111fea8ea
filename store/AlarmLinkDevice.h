/*
 * Declares the owner of a channel's configurations. Plain copying is deleted because the map holds
 * unique_ptr values, and CopyFrom is the explicit deep copy in its place.
 */
#pragma once
// The alarm linkage of one device channel: one configuration per alarm type, owned by the record.

#include "store/AlarmLinkConfig.h"

#include <cstdint>
#include <map>
#include <memory>

class AlarmLinkDevice {
public:
    AlarmLinkDevice(uint32_t devId, uint16_t channel, uint16_t channelType);
    AlarmLinkDevice(const AlarmLinkDevice&) = delete;
    AlarmLinkDevice& operator=(const AlarmLinkDevice&) = delete;
    ~AlarmLinkDevice();

    // Null when the type has no configuration. Even a const record hands out a pointer through
    // which the configuration can be changed.
    AlarmLinkConfig* GetConfig(uint16_t alarmType) const;
    AlarmLinkConfig* AddConfig(uint16_t alarmType);
    void ClearConfigs();
    int CopyFrom(const AlarmLinkDevice* source);

    uint32_t DevID() const { return m_devId; }
    uint16_t Channel() const { return m_channel; }
    uint16_t ChannelType() const { return m_channelType; }
    const std::map<uint16_t, std::unique_ptr<AlarmLinkConfig>>& Configs() const { return m_configs; }

private:
    uint32_t m_devId;
    uint16_t m_channel;
    uint16_t m_channelType;
    // Ordered by key, so a loop over Configs() meets the alarm types in ascending order.
    std::map<uint16_t, std::unique_ptr<AlarmLinkConfig>> m_configs;
};
