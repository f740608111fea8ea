#pragma once
// Plausible first contents of a device's records: its identity, clock, network settings, channel
// names and encodings, capabilities, user table, picture sizes, digital-channel sources and
// all-day alarm schedules. Records not described here start zeroed.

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
    // The clock fields of commands 18 and 45: local time of `when`; reading them back.
    static void PutClock(std::vector<uint8_t>* record, int64_t when);
    static bool ReadClock(const std::vector<uint8_t>& record, int64_t* when);
    static bool IsClock(int command) { return command == 18 || command == 45; }

private:
    static void PutU32(std::vector<uint8_t>* record, size_t offset, uint32_t value);
    static void PutText(std::vector<uint8_t>* record, size_t offset, size_t width, const std::string& text);
    static void FillChannelNames(const DeviceSpec& device, std::vector<uint8_t>* record);
    static void FillEncoding(const DeviceSpec& device, int channel, std::vector<uint8_t>* record);
    static void FillAllDaySchedule(size_t scheduleOffset, std::vector<uint8_t>* record);
    static void FillCapabilities(const DeviceSpec& device, std::vector<uint8_t>* record);
    static void FillFullCapabilities(const DeviceSpec& device, std::vector<uint8_t>* record);
    static void FillUserTable(const DeviceSpec& device, std::vector<uint8_t>* record);
    static void FillPictureSizes(const DeviceSpec& device, std::vector<uint8_t>* record);
    // One source of a digital channel; `layout` 106 or 79.
    static void FillDigitalSource(const DeviceSpec& device, int channel, int layout, std::vector<uint8_t>* record);
    static size_t ScheduleOffset(int command);
};
