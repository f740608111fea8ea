#include "kxsdk/CChannelNameCommands.h"

#include "kxsdk/ClientRecords.h"
#include "kxsdk/DeviceRecords.h"
#include "kxsdk/KxLog.h"
#include "kxsdk/TextConversion.h"
#include "kxsdk/WideText.h"

#include <cstring>
#include <string>
#include <vector>

namespace kxsdk {

namespace {

constexpr size_t kDeviceNameLimit = 45;   // bytes of a name in the device's name list

// The n-th name of the device list as UTF-8, read up to 63 characters.
void NameFromList(const std::vector<uint8_t>& list, int index, char* field, size_t fieldSize)
{
    char name[kNameListEntry] = {};
    std::memcpy(name, list.data() + size_t(index) * kNameListEntry, kNameListEntry - 1);
    AnsiToUtf8(name, field, fieldSize);
}

// Cuts device text to at most `limit` bytes without splitting a double-byte character.
std::string CutDeviceText(const std::string& text, size_t limit)
{
    size_t end = 0;
    while (end < text.size()) {
        const size_t step = uint8_t(text[end]) >= 0x80 ? 2 : 1;
        if (end + step > limit)
            break;
        end += step;
    }
    return text.substr(0, end);
}

// UTF-8 name to device text; false when the name is not valid UTF-8 or the device page cannot hold it.
bool NameToDevice(const char* utf8, std::string* device)
{
    try {
        *device = WideToLocal(Utf8ToWide(std::string(utf8, strnlen(utf8, 64))));
        return true;
    } catch (const std::exception& error) {
        KxLog("----channel name: %s----", error.what());
        return false;
    }
}

void ReadInt32s(const uint8_t* source, int32_t* values, int count)
{
    std::memcpy(values, source, sizeof(int32_t) * size_t(count));
}

void WriteInt32s(uint8_t* target, const int32_t* values, int count)
{
    std::memcpy(target, values, sizeof(int32_t) * size_t(count));
}

// The entry's name and values into the channel record and its name into the device's name list;
// false when the name cannot be given to the device.
bool PutEntry(const ChannelRecordEntry& entry, int channel, std::vector<uint8_t>* channelRecord,
              std::vector<uint8_t>* list)
{
    std::string deviceName;
    if (!NameToDevice(entry.name, &deviceName))
        return false;
    uint8_t* record = channelRecord->data();
    std::memset(record + kChannelRecordName, 0, 64);
    std::memcpy(record + kChannelRecordName, entry.name, strnlen(entry.name, 63));
    record[kChannelRecordByteA] = entry.byteA;
    record[kChannelRecordByteB] = entry.byteB;
    WriteInt32s(record + kChannelRecordValuesA, entry.valuesA, 4);
    WriteInt32s(record + kChannelRecordValuesB, entry.valuesB, 4);

    uint8_t* slot = list->data() + size_t(channel) * kNameListEntry;
    std::memset(slot, 0, kNameListEntry);
    const std::string cut = CutDeviceText(deviceName, kDeviceNameLimit);
    std::memcpy(slot, cut.data(), cut.size());
    return true;
}

// Writes the channel record and the records that go with it; true when the device restarts for them.
bool WriteChannelSettings(const CConfigIo& io, int channel, const std::vector<uint8_t>& channelRecord,
                          const ChannelRecordConfig& config)
{
    io.Write(30, channel, channelRecord.data(), kChannelRecordSize, 2000);
    io.Write(75, -1, config.record75, sizeof config.record75, 1000);
    NET_SDK_DEVICEINFO info;
    std::memset(&info, 0, sizeof info);
    io.Read(17, 0, &info, sizeof info, 2000);
    if (info.deviceType == 2)
        return false;
    const int result = io.Write(92, -1, config.record92, sizeof config.record92, 1000);
    return result == kRestartNeeded && io.RequestRestart();
}

}  // namespace

bool CChannelNameCommands::Handles(uint32_t command, bool writing)
{
    return writing ? command == 42 : (command == 1 || command == 42);
}

bool CChannelNameCommands::Read(const CConfigIo& io, uint32_t command, int channel, void* record, uint32_t timeoutMs)
{
    if (!record)
        return false;
    if (command == 1)
        return ReadNames(io, channel, record);
    if (command == 42)
        return ReadChannelRecord(io, channel, record, timeoutMs);
    return false;
}

bool CChannelNameCommands::Write(const CConfigIo& io, uint32_t command, int channel, void* record)
{
    return record && command == 42 && WriteChannelRecord(io, channel, record);
}

bool CChannelNameCommands::ReadNames(const CConfigIo& io, int channel, void* record)
{
    std::vector<uint8_t> list(kNameListSize, 0);
    if (io.Read(31, channel, list.data(), kNameListSize, 1000) <= 0)
        return false;
    auto* names = static_cast<VG_CHANNELNAME_CFG*>(record);
    for (int n = 0; n < 64; ++n) {
        names->entries[n].index = n;
        NameFromList(list, n, names->entries[n].name, sizeof names->entries[n].name);
    }
    return true;
}

bool CChannelNameCommands::ReadChannelRecord(const CConfigIo& io, int channel, void* record, uint32_t timeoutMs)
{
    const uint32_t quarter = timeoutMs / 4;
    std::vector<uint8_t> channelRecord(kChannelRecordSize, 0);
    if (io.Read(30, channel, channelRecord.data(), kChannelRecordSize, quarter) <= 0)
        return false;
    std::vector<uint8_t> list(kNameListSize, 0);
    if (io.Read(31, -1, list.data(), kNameListSize, quarter) <= 0)
        return false;
    uint8_t record92[520] = {};
    uint8_t record75[48] = {};
    io.Read(92, -1, record92, sizeof record92, quarter);
    io.Read(75, -1, record75, sizeof record75, quarter);
    uint8_t record139[4] = {};
    io.Read(139, -1, record139, sizeof record139, 1000);

    auto* config = static_cast<ChannelRecordConfig*>(record);
    config->flag139 = record139[0] != 0 ? 1 : 0;
    if (channel < 0 || channel >= 64)
        return true;
    config->lastChannel = channel;
    ChannelRecordEntry& entry = config->entries[channel];
    entry.channel = channel;
    NameFromList(list, channel, entry.name, sizeof entry.name);
    ReadInt32s(channelRecord.data() + kChannelRecordValuesA, entry.valuesA, 4);
    ReadInt32s(channelRecord.data() + kChannelRecordValuesB, entry.valuesB, 4);
    entry.byteA = channelRecord[kChannelRecordByteA];
    entry.byteB = channelRecord[kChannelRecordByteB];
    std::memcpy(config->record92, record92, sizeof record92);
    std::memcpy(config->record75, record75, sizeof record75);
    return true;
}

bool CChannelNameCommands::WriteChannelRecord(const CConfigIo& io, int channel, void* record)
{
    // The whole list goes back to the device: one that was not read would erase every other name.
    std::vector<uint8_t> list(kNameListSize, 0);
    if (io.Read(31, -1, list.data(), kNameListSize, 1000) <= 0)
        return false;
    std::vector<uint8_t> channelRecord(kChannelRecordSize, 0);
    if (io.Read(30, channel, channelRecord.data(), kChannelRecordSize, 1000) <= 0)
        return false;
    auto* config = static_cast<ChannelRecordConfig*>(record);
    config->channelCount = 64;

    bool restarted = false;
    if (channel >= 0 && channel < 64) {
        // A name that is not UTF-8, or that the device page cannot hold, would reach the device
        // garbled or empty: refuse the write before anything is sent.
        if (!PutEntry(config->entries[channel], channel, &channelRecord, &list))
            return false;
        restarted = WriteChannelSettings(io, channel, channelRecord, *config);
    }
    const int listResult = io.Write(31, -1, list.data(), kNameListSize, 1000);
    const uint8_t flag[4] = {config->flag139, 0, 0, 0};
    io.Write(139, -1, flag, sizeof flag, 1000);
    return listResult > 0 || restarted;
}

}  // namespace kxsdk
