#pragma once
// Plausible first contents of a device's records: its identity, clock, network settings, channel
// names and encodings, and all-day alarm schedules. Records not described here start zeroed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DeviceSpec.h"

class CDefaultRecords {
public:
    // The record of `command` (one channel's for per-channel commands) of `size` bytes.
    static std::vector<uint8_t> Make(const DeviceSpec& device, int command, int channel, size_t size);
    static std::vector<uint8_t> DeviceInformation(const DeviceSpec& device);
    static std::vector<uint8_t> NetworkRecord(const DeviceSpec& device);
    // Answers of the information reads.
    static std::vector<uint8_t> BitRates(const DeviceSpec& device);
    static std::vector<uint8_t> DeviceKind(const DeviceSpec& device);
    static std::vector<uint8_t> ChannelStatus(const DeviceSpec& device, int channel);
    static std::vector<uint8_t> QueryList(const DeviceSpec& device);

private:
    static void PutU32(std::vector<uint8_t>* record, size_t offset, uint32_t value);
    static void PutText(std::vector<uint8_t>* record, size_t offset, size_t width, const std::string& text);
    static void FillClock(std::vector<uint8_t>* record);
    static void FillChannelNames(const DeviceSpec& device, std::vector<uint8_t>* record);
    static void FillEncoding(const DeviceSpec& device, int channel, std::vector<uint8_t>* record);
    static void FillAllDaySchedule(size_t scheduleOffset, std::vector<uint8_t>* record);
    static size_t ScheduleOffset(int command);
};
