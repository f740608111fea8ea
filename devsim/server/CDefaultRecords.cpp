#include "CDefaultRecords.h"

#include <arpa/inet.h>
#include <cstring>
#include <ctime>

#include "NetSdkRecords.h"

void CDefaultRecords::PutU32(std::vector<uint8_t>* record, size_t offset, uint32_t value) {
    if (offset + 4 <= record->size()) std::memcpy(record->data() + offset, &value, 4);
}

void CDefaultRecords::PutText(std::vector<uint8_t>* record, size_t offset, size_t width, const std::string& text) {
    if (offset + width > record->size() || width == 0) return;
    size_t used = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(record->data() + offset, text.data(), used);
}

std::vector<uint8_t> CDefaultRecords::DeviceInformation(const DeviceSpec& d) {
    NET_SDK_DEVICEINFO info{};
    std::strncpy(info.versionText, d.version.c_str(), sizeof(info.versionText) - 1);
    std::strncpy(info.deviceText128, d.name.c_str(), sizeof(info.deviceText128) - 1);
    std::strncpy(info.deviceText224, d.serial.c_str(), sizeof(info.deviceText224) - 1);
    std::strncpy(info.modelText, d.model.c_str(), sizeof(info.modelText) - 1);
    info.buildYear = d.buildYear;
    info.buildMonth = d.buildMonth;
    info.buildDay = d.buildDay;
    info.buildHour = d.buildHour;
    info.buildMinute = d.buildMinute;
    info.buildSecond = d.buildSecond;
    info.analogChannels = d.analogChannels;
    info.digitalChannels = d.digitalChannels;
    info.alarmInputs = d.alarmInputs;
    info.alarmOutputs = d.alarmOutputs;
    info.deviceType = d.deviceType;
    info.value304 = 1;                      // disks
    info.value316 = d.TotalChannels();
    info.vendorId = d.vendorId;
    info.value404 = 0;
    std::vector<uint8_t> record(sizeof(info));
    std::memcpy(record.data(), &info, sizeof(info));
    return record;
}

std::vector<uint8_t> CDefaultRecords::NetworkRecord(const DeviceSpec& d) {
    std::vector<uint8_t> record(NET_SDK_NET_RECORD_BYTES, 0);
    in_addr address{};
    inet_pton(AF_INET, d.address.c_str(), &address);
    PutU32(&record, 64, address.s_addr);
    PutU32(&record, 68, htonl(0xFFFFFF00u));
    PutU32(&record, 72, (address.s_addr & htonl(0xFFFFFF00u)) | htonl(1));
    PutU32(&record, 76, 80);                // web port
    PutU32(&record, 80, d.port);            // device port
    PutU32(&record, 88, 554);               // stream port
    PutText(&record, 0, 32, d.name);
    PutText(&record, 109, 32, d.serial);
    return record;
}

void CDefaultRecords::FillClock(std::vector<uint8_t>* record) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    PutU32(record, 0, static_cast<uint32_t>(local.tm_year + 1900));
    PutU32(record, 4, static_cast<uint32_t>(local.tm_mon + 1));
    PutU32(record, 8, static_cast<uint32_t>(local.tm_mday));
    PutU32(record, 16, static_cast<uint32_t>(local.tm_hour));
    PutU32(record, 20, static_cast<uint32_t>(local.tm_min));
    PutU32(record, 24, static_cast<uint32_t>(local.tm_sec));
}

void CDefaultRecords::FillChannelNames(const DeviceSpec& d, std::vector<uint8_t>* record) {
    for (size_t i = 0; i < d.channels.size() && i < 64; ++i) PutText(record, i * 64, 64, d.channels[i].name);
}

void CDefaultRecords::FillEncoding(const DeviceSpec& d, int channel, std::vector<uint8_t>* record) {
    if (channel < 0 || channel >= static_cast<int>(d.channels.size())) return;
    const ChannelSpec& c = d.channels[static_cast<size_t>(channel)];
    // Main stream then sub stream: codec, width, height, frame rate, bit rate (kbit/s).
    uint32_t values[] = {c.codec, static_cast<uint32_t>(c.mainWidth), static_cast<uint32_t>(c.mainHeight),
                         static_cast<uint32_t>(c.fps), 1024, c.codec, static_cast<uint32_t>(c.subWidth),
                         static_cast<uint32_t>(c.subHeight), static_cast<uint32_t>(c.fps), 256};
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) PutU32(record, 4 + i * 4, values[i]);
    PutU32(record, 0, static_cast<uint32_t>(channel));
}

size_t CDefaultRecords::ScheduleOffset(int command) {
    switch (command) {
    case 24: return 696;
    case 25: case 27: case 162: return 568;
    case 26: case 204: return 564;
    case 160: case 205: return 604;
    case 161: case 163: case 164: case 165: return 692;
    default: return 0;
    }
}

void CDefaultRecords::FillAllDaySchedule(size_t offset, std::vector<uint8_t>* record) {
    // 8 rows of 6 sections of 28 bytes: an on flag and six time values; the first section of
    // every row covers the whole day.
    for (size_t row = 0; row < 8; ++row) {
        size_t section = offset + row * 168;
        PutU32(record, section, 1);
        PutU32(record, section + 16, 23);
        PutU32(record, section + 20, 59);
        PutU32(record, section + 24, 59);
    }
}

std::vector<uint8_t> CDefaultRecords::Make(const DeviceSpec& d, int command, int channel, size_t size) {
    std::vector<uint8_t> record(size, 0);
    switch (command) {
    case 17: {
        auto info = DeviceInformation(d);
        std::memcpy(record.data(), info.data(), info.size() < size ? info.size() : size);
        break;
    }
    case 18:
    case 45:
        FillClock(&record);
        break;
    case 20: {
        auto net = NetworkRecord(d);
        std::memcpy(record.data(), net.data(), net.size() < size ? net.size() : size);
        break;
    }
    case 9:
        PutU32(&record, 0, static_cast<uint32_t>(d.TotalChannels()));
        PutU32(&record, 64, 1);  // has the four-entry network record
        break;
    case 13:
        PutU32(&record, 0, 18);  // motion grid rows
        PutU32(&record, 4, 22);  // columns
        break;
    case 19:
    case 30:
        if (channel >= 0 && channel < static_cast<int>(d.channels.size())) {
            PutText(&record, command == 30 ? 280 : 0, 64, d.channels[static_cast<size_t>(channel)].name);
        }
        break;
    case 23:
        FillEncoding(d, channel, &record);
        break;
    case 31:
        FillChannelNames(d, &record);
        break;
    case 37:
        for (size_t entry = 0; entry < 4; ++entry) PutU32(&record, entry * 36, entry == 0 ? 1 : 0);
        break;
    case 212:
        PutText(&record, 0, 32, d.serial);
        break;
    default:
        if (size_t offset = ScheduleOffset(command)) {
            PutU32(&record, 0, 1);
            FillAllDaySchedule(offset, &record);
        }
        break;
    }
    return record;
}

std::vector<uint8_t> CDefaultRecords::BitRates(const DeviceSpec& d) {
    std::vector<uint8_t> record(NET_SDK_BIT_RATES_BYTES, 0);
    for (int i = 0; i < d.TotalChannels() && i < 64; ++i) PutU32(&record, static_cast<size_t>(i) * 4, 1024);
    return record;
}

std::vector<uint8_t> CDefaultRecords::DeviceKind(const DeviceSpec& d) {
    std::vector<uint8_t> record(NET_SDK_DEVICE_KIND_BYTES, 0);
    PutU32(&record, 0, d.deviceType == 2 ? 20 : 5);
    PutText(&record, 4, 64, d.model);
    return record;
}

std::vector<uint8_t> CDefaultRecords::ChannelStatus(const DeviceSpec& d, int channel) {
    std::vector<uint8_t> record(NET_SDK_CHANNEL_STATUS_BYTES, 0);
    PutU32(&record, 0, static_cast<uint32_t>(channel));
    PutU32(&record, 4, channel >= 0 && channel < d.TotalChannels() ? 1 : 0);  // connected
    PutU32(&record, 8, 1024);                                                   // bit rate
    return record;
}

std::vector<uint8_t> CDefaultRecords::QueryList(const DeviceSpec& d) {
    std::vector<uint8_t> record(NET_SDK_QUERY_LIST_BYTES, 0);
    size_t count = d.channels.size() < 128 ? d.channels.size() : 128;
    PutU32(&record, 0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        size_t item = 4 + i * 160;
        PutText(&record, item, 24, d.channels[i].name);
        PutText(&record, item + 24, 32, d.address);
        PutText(&record, item + 56, 68, d.model);
    }
    return record;
}
