/*
 * Builds the byte images a simulated device answers with, computed from its DeviceSpec. Make
 * starts from a zeroed buffer of the requested size and switches on the command to a filler, which
 * writes fields at fixed byte offsets; the information reads build their own buffers in the same
 * way. Nearly all fields pass through PutU32 or PutText, which skip a write that would cross the
 * end, so a short record comes out with fewer fields instead of failing. PutClock and ReadClock
 * are the pair that turns a time into clock fields and back. Nothing is kept between calls.
 */
#include "CDefaultRecords.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <ctime>

#include "NetSdkRecords.h"

// Copies the value in the machine's own byte order. A field that does not fit completely is left
// out, never written in part.
void CDefaultRecords::PutU32(std::vector<uint8_t>* record, size_t offset, uint32_t value) {
    if (offset + 4 <= record->size()) std::memcpy(record->data() + offset, &value, 4);
}

void CDefaultRecords::PutText(std::vector<uint8_t>* record, size_t offset, size_t width, const std::string& text) {
    if (offset + width > record->size() || width == 0) return;
    // At most width - 1 bytes are copied and no terminator is written: the zero after the text
    // comes from the buffer having been zeroed beforehand. A 40-byte name in a 32-byte field gives
    // 31 bytes and the zero already at byte 31. Writing over older, longer text would leave its
    // tail behind.
    size_t used = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(record->data() + offset, text.data(), used);
}

std::vector<uint8_t> CDefaultRecords::DeviceInformation(const DeviceSpec& d) {
    // The braces zero the whole struct, so each strncpy below, limited to one byte less than its
    // field, leaves a terminated string even when the text is cut.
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
    // s_addr is already in network order and PutU32 copies memory as it is, so the four octets
    // land in reading order. The ports further down are stored in host order instead.
    PutU32(&record, 64, address.s_addr);
    PutU32(&record, 68, htonl(0xFFFFFF00u));
    // The gateway is the device's own address with its last octet replaced by 1. Both masks go
    // through htonl because they are combined with a network-order value.
    PutU32(&record, 72, (address.s_addr & htonl(0xFFFFFF00u)) | htonl(1));
    PutU32(&record, 76, 80);                // web port
    PutU32(&record, 80, d.port);            // device port
    PutU32(&record, 88, 554);               // stream port
    PutText(&record, 0, 32, d.name);
    PutText(&record, 109, 32, d.serial);
    return record;
}

// Writes six of seven 32-bit fields: offset 12 is skipped and keeps what the buffer held. tm_year
// counts from 1900 and tm_mon from 0, hence the two additions.
void CDefaultRecords::PutClock(std::vector<uint8_t>* record, int64_t when) {
    std::time_t time = static_cast<std::time_t>(when);
    std::tm local{};
    localtime_r(&time, &local);
    PutU32(record, 0, static_cast<uint32_t>(local.tm_year + 1900));
    PutU32(record, 4, static_cast<uint32_t>(local.tm_mon + 1));
    PutU32(record, 8, static_cast<uint32_t>(local.tm_mday));
    PutU32(record, 16, static_cast<uint32_t>(local.tm_hour));
    PutU32(record, 20, static_cast<uint32_t>(local.tm_min));
    PutU32(record, 24, static_cast<uint32_t>(local.tm_sec));
}

// Reverses PutClock, ignoring the fourth field (v[3]) that PutClock does not write. On false,
// *when is left unchanged.
bool CDefaultRecords::ReadClock(const std::vector<uint8_t>& record, int64_t* when) {
    if (record.size() < 28) return false;
    int32_t v[7];
    std::memcpy(v, record.data(), sizeof(v));
    std::tm local{};
    local.tm_year = v[0] - 1900;
    local.tm_mon = v[1] - 1;
    local.tm_mday = v[2];
    local.tm_hour = v[4];
    local.tm_min = v[5];
    local.tm_sec = v[6];
    // With -1 mktime works out itself whether summer time applies; a fixed 0 would shift summer
    // times by an hour in zones that have it.
    local.tm_isdst = -1;
    // The ranges are tested before mktime because mktime normalises instead of refusing: month 13
    // would quietly become January of the next year. Second 60 is let through as a leap second.
    if (v[0] < 1970 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[4] < 0 || v[4] > 23 || v[5] < 0 ||
        v[5] > 59 || v[6] < 0 || v[6] > 60)
        return false;
    std::time_t time = mktime(&local);
    if (time == static_cast<std::time_t>(-1)) return false;
    *when = static_cast<int64_t>(time);
    return true;
}

void CDefaultRecords::FillCapabilities(const DeviceSpec& d, std::vector<uint8_t>* record) {
    // Channels, disks, alarm inputs and outputs, talk, the four-entry network record (read through
    // command 37), PTZ and the feature bits a recorder or camera of this kind has.
    const bool camera = d.deviceType == 2;
    PutU32(record, 0, static_cast<uint32_t>(d.TotalChannels()));
    PutU32(record, 8, 1);
    PutU32(record, 16, static_cast<uint32_t>(d.alarmInputs));
    PutU32(record, 20, static_cast<uint32_t>(d.alarmOutputs));
    PutU32(record, 24, 1);
    PutU32(record, 56, 1);
    PutU32(record, 64, 1);
    PutU32(record, 88, 1);
    PutU32(record, 196, camera ? 1 : 0);
    // The common bits add up to 0x9E60. A camera adds 0x214000, so one without digital channels
    // reports 0x21DE60; digital channels add 0x420000.
    uint32_t bits = 0x20 | 0x40 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x8000;
    if (camera) bits |= 0x4000 | 0x10000 | 0x200000;
    if (d.digitalChannels > 0) bits |= 0x20000 | 0x400000;
    PutU32(record, 236, bits);
}

// The counts sit at other offsets than in FillCapabilities, so the two layouts cannot share code.
// The per-channel words start at 64, and 64 of them end at byte 320.
void CDefaultRecords::FillFullCapabilities(const DeviceSpec& d, std::vector<uint8_t>* record) {
    PutU32(record, 0, static_cast<uint32_t>(d.TotalChannels()));
    PutU32(record, 4, static_cast<uint32_t>(d.alarmInputs));
    PutU32(record, 8, static_cast<uint32_t>(d.alarmOutputs));
    PutU32(record, 12, static_cast<uint32_t>(d.deviceType));
    // Per channel: main and sub stream (bits 0 and 1), audio (bit 2).
    for (int c = 0; c < d.TotalChannels() && c < 64; ++c) PutU32(record, 64 + static_cast<size_t>(c) * 4, 0x7);
}

void CDefaultRecords::FillUserTable(const DeviceSpec& d, std::vector<uint8_t>* record) {
    // Two groups and the device's own account; its password is not in the table.
    constexpr size_t kGroups = 8196, kGroupSize = 8260, kAccounts = 421200, kAccountSize = 8336;
    PutU32(record, kGroups, 2);
    const char* groups[] = {"administrator", "user"};
    for (size_t g = 0; g < 2; ++g) {
        // A count word comes before the entries, so group 0 starts at 8200 and group 1 at 16460.
        // The space up to kAccounts holds exactly 50 groups: 8200 + 50 * 8260 = 421200.
        const size_t entry = kGroups + 4 + g * kGroupSize;
        PutU32(record, entry, static_cast<uint32_t>(g));
        PutText(record, entry + 4, 32, groups[g]);
        PutText(record, entry + 36, 32, g == 0 ? "all rights" : "live and playback");
    }
    PutU32(record, kAccounts, 1);
    const size_t account = kAccounts + 4;
    // Ties the constants to the whole table: 421204 + 60 * 8336 = 921364. Changing one offset or
    // size alone stops the build here.
    static_assert(kAccounts + 4 + 60 * kAccountSize == 921364, "user table size");
    PutText(record, account + 8196, 32, d.user);
    PutText(record, account + 8260, 32, groups[0]);
}

void CDefaultRecords::FillPictureSizes(const DeviceSpec& d, std::vector<uint8_t>* record) {
    // The sizes the first channel can encode; the one in use is its main stream's.
    const ChannelSpec main = d.channels.empty() ? ChannelSpec{} : d.channels.front();
    std::vector<std::pair<int, int>> sizes = {{1920, 1080}, {1280, 720}, {704, 576}, {640, 360}, {352, 288}};
    const std::pair<int, int> current{main.mainWidth, main.mainHeight};
    // A main stream size outside the list goes in front, so the search for the current index below
    // always finds it. 704x576 gives five entries and index 2; 2560x1440 gives six entries and
    // index 0.
    if (std::find(sizes.begin(), sizes.end(), current) == sizes.end()) sizes.insert(sizes.begin(), current);
    for (size_t i = 0; i < sizes.size() && i < 16; ++i)
        PutText(record, i * 32, 32, std::to_string(sizes[i].first) + "*" + std::to_string(sizes[i].second));
    // The count follows the 16 text slots of 32 bytes, which end at 512.
    PutU32(record, 512, static_cast<uint32_t>(std::min<size_t>(sizes.size(), 16)));
    PutU32(record, 516, static_cast<uint32_t>(std::find(sizes.begin(), sizes.end(), current) - sizes.begin()));
}

void CDefaultRecords::FillDigitalSource(const DeviceSpec& d, int channel, int layout, std::vector<uint8_t>* record) {
    // A recorder's digital channel is fed by one network camera.
    if (channel < d.analogChannels || channel >= d.TotalChannels()) return;
    // Layout 106 has its later fields 448 bytes further on than layout 79, for instance the port
    // at 648 instead of 200. The fields before them share offsets.
    const bool newer = layout == 106;
    PutU32(record, 0, 1);
    PutU32(record, 20, 1);                  // one source
    const size_t source = 24;
    // The flag below is a single byte written directly, without PutU32's bounds check, so the size
    // is tested here.
    if (record->size() <= source) return;
    (*record)[source] = 1;                  // on
    PutText(record, source + 1, 32, "admin");
    // The last octet counts from the first digital channel: with 4 analog channels, channel 4 gets
    // 101 and channel 5 gets 102.
    PutText(record, source + 129, 64, "192.168.1." + std::to_string(101 + channel - d.analogChannels));
    PutU32(record, source + (newer ? 648 : 200), 34567);   // port
    PutU32(record, source + (newer ? 644 : 196), 1);
    PutU32(record, source + (newer ? 652 : 204), 0);       // the camera's channel
    // Relies on d.channels having an entry for every channel up to TotalChannels, which
    // CDeviceFile::CompleteChannels arranges.
    PutText(record, source + (newer ? 660 : 212), 32, d.channels[static_cast<size_t>(channel)].name);
}

void CDefaultRecords::FillChannelNames(const DeviceSpec& d, std::vector<uint8_t>* record) {
    for (size_t i = 0; i < d.channels.size() && i < 64; ++i) PutText(record, i * 64, 64, d.channels[i].name);
}

void CDefaultRecords::FillEncoding(const DeviceSpec& d, int channel, std::vector<uint8_t>* record) {
    if (channel < 0 || channel >= static_cast<int>(d.channels.size())) return;
    const ChannelSpec& c = d.channels[static_cast<size_t>(channel)];
    // Main stream then sub stream: codec, width, height, frame rate, bit rate (kbit/s).
    uint32_t values[] = {c.codec, static_cast<uint32_t>(c.mainWidth), static_cast<uint32_t>(c.mainHeight),
                         static_cast<uint32_t>(c.fps), 1024, c.SubCodec(), static_cast<uint32_t>(c.subWidth),
                         static_cast<uint32_t>(c.subHeight), static_cast<uint32_t>(c.fps), 256};
    // Ten words from offset 4: the main stream takes 4 to 23 and the sub stream 24 to 43. The
    // order of the array is therefore the record layout.
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) PutU32(record, 4 + i * 4, values[i]);
    PutU32(record, 0, static_cast<uint32_t>(channel));
}

// Zero means the command has no schedule. That works because a real schedule follows other fields
// and so never starts at 0.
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
        // A row is 6 * 28 = 168 bytes. Only the end time, 23:59:59, is written; the start time of
        // 00:00:00 comes from the zeroed buffer, as do the five unused sections.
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
        // Copies the shorter of the two lengths: a larger request keeps zeros at its end and a
        // smaller one gets a cut record.
        std::memcpy(record.data(), info.data(), info.size() < size ? info.size() : size);
        break;
    }
    case 18:
    case 45:
        PutClock(&record, static_cast<int64_t>(std::time(nullptr)));
        break;
    case 1:
        FillUserTable(d, &record);
        break;
    case 10:
        FillFullCapabilities(d, &record);
        break;
    case 92:
        FillPictureSizes(d, &record);
        break;
    case 79:
    case 106:
        FillDigitalSource(d, channel, command, &record);
        break;
    case 135:
        PutU32(&record, 0, static_cast<uint32_t>(d.TotalChannels()));
        // Must come after the count, since PutU32 writes all four bytes and would clear it. With 4
        // channels a little-endian machine holds 04 00 00 01. The record needs at least 4 bytes
        // here.
        record[3] = 1;
        break;
    case 20: {
        auto net = NetworkRecord(d);
        std::memcpy(record.data(), net.data(), net.size() < size ? net.size() : size);
        break;
    }
    case 9:
        FillCapabilities(d, &record);
        break;
    case 13:
        PutU32(&record, 0, 18);  // motion grid rows
        PutU32(&record, 4, 22);  // columns
        break;
    case 19:
        FillEncoding(d, channel, &record);
        break;
    case 30:
        // An unknown channel number leaves the record zeroed.
        if (channel >= 0 && channel < static_cast<int>(d.channels.size()))
            PutText(&record, 280, 64, d.channels[static_cast<size_t>(channel)].name);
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
        // Commands without a case of their own end here; those with no schedule offset return all
        // zeros.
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
    // The same 1024 that FillEncoding gives for the main stream and ChannelStatus reports, so the
    // answers agree.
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
    // A channel out of range still gets an answer with its number and bit rate, but marked as not
    // connected.
    PutU32(&record, 4, channel >= 0 && channel < d.TotalChannels() ? 1 : 0);  // connected
    PutU32(&record, 8, 1024);                                                   // bit rate
    return record;
}

std::vector<uint8_t> CDefaultRecords::QueryList(const DeviceSpec& d) {
    std::vector<uint8_t> record(NET_SDK_QUERY_LIST_BYTES, 0);
    size_t count = d.channels.size() < 128 ? d.channels.size() : 128;
    PutU32(&record, 0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        // Items are 160 bytes after the count word, so item 1 starts at 164. The three texts use
        // the first 124 bytes and the rest stays zero.
        size_t item = 4 + i * 160;
        PutText(&record, item, 24, d.channels[i].name);
        PutText(&record, item + 24, 32, d.address);
        PutText(&record, item + 56, 68, d.model);
    }
    return record;
}
