/*
 * Answers the client's device information commands by turning what the device reports into the
 * client's records. Handles tells which command numbers belong here, and Read then picks the
 * branch by number. Branches that ask the device fetch into a local buffer and touch the caller's
 * record only after the call succeeded, so a failed read leaves it as it was. No state is kept:
 * the login and the library come in with each CConfigIo. The record's size is not passed in, so
 * the caller must supply room for the full record of the command.
 */
#include "kxsdk/CDeviceInfoCommands.h"

#include "kxsdk/ClientRecords.h"
#include "kxsdk/TextConversion.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

// A number outside 0 to 5 gives an empty text, not null, so the caller can copy the result
// unchecked; 2 gives "IPC".
const char* TypeText(int32_t deviceType)
{
    static const char* const kTexts[] = {"DVR", "NVR", "IPC", "HVR", "IVR", "MVR"};
    return deviceType >= 0 && deviceType <= 5 ? kTexts[deviceType] : "";
}

// For these kind codes ReadDeviceInfo shows the device's own model text in place of the table's
// type text.
bool KindSelectsModel(int32_t kindCode)
{
    return kindCode == 17 || kindCode == 20 || kindCode == 22;
}

// Device text of `size` bytes (not necessarily terminated) to UTF-8 in a field of `fieldSize` bytes.
void DeviceTextToField(const char* text, size_t size, char* field, size_t fieldSize)
{
    // The extra zero byte ends a text that fills its device field completely.
    std::vector<char> bounded(size + 1, 0);
    std::memcpy(bounded.data(), text, size);
    AnsiToUtf8(bounded.data(), field, fieldSize);
}

}  // namespace

bool CDeviceInfoCommands::Handles(uint32_t command, bool writing)
{
    // Command 32 is the one number that works both ways: reading runs a query, writing sends a
    // device control.
    if (writing)
        return command == 32;
    switch (command) {
    case 2: case 31: case 32: case 33: case 34: case 52: case 53:
        return true;
    default:
        return false;
    }
}

bool CDeviceInfoCommands::Read(const CConfigIo& io, uint32_t command, int channel, void* condition, void* record,
                               uint32_t timeoutMs)
{
    if (!record)
        return false;
    switch (command) {
    case 2:
        return ReadTalkCaps(record);
    case 31:
        return ReadDeviceInfo(io, record, timeoutMs);
    case 32:
        return ReadQueryList(io, condition, record, timeoutMs);
    case 33: {
        uint8_t kind[NET_SDK_DEVICE_KIND_BYTES] = {};
        if (io.Api().deviceKind(io.Login(), kind) <= 0)
            return false;
        std::memcpy(record, kind, sizeof kind);
        return true;
    }
    case 34:
        return ReadBitRates(io, record);
    case 52: {
        // The wait is fixed at 15000 ms here; the caller's timeoutMs does not apply to this
        // command.
        std::vector<uint8_t> status(NET_SDK_CHANNEL_STATUS_BYTES, 0);
        if (io.Api().channelStatus(io.Login(), channel, status.data(), 15000) <= 0)
            return false;
        std::memcpy(record, status.data(), status.size());
        return true;
    }
    case 53: {
        uint8_t device93[1028] = {};
        if (io.Read(93, 0, device93, sizeof device93, timeoutMs) <= 0)
            return false;
        std::memcpy(record, device93, sizeof device93);
        return true;
    }
    default:
        return false;
    }
}

bool CDeviceInfoCommands::Write(const CConfigIo& io, uint32_t command)
{
    // No record goes out with this write; it is device control code 1 with a limit of 2000 ms.
    return command == 32 && io.Api().deviceControl(io.Login(), 1, 2000) > 0;
}

bool CDeviceInfoCommands::ReadTalkCaps(void* record)
{
    // Answered from constants without asking the device, so it succeeds whatever state the login
    // is in.
    auto* caps = static_cast<TalkAudioCaps*>(record);
    caps->count = 1;
    caps->formats[0] = TalkAudioFormat{2, 16, 8000, 0};
    return true;
}

bool CDeviceInfoCommands::ReadDeviceInfo(const CConfigIo& io, void* record, uint32_t timeoutMs)
{
    NET_SDK_DEVICEINFO info;
    std::memset(&info, 0, sizeof info);
    if (io.Read(17, 0, &info, sizeof info, timeoutMs) <= 0)
        return false;
    auto* out = static_cast<DeviceInfoClientRecord*>(record);
    DeviceTextToField(info.deviceText224, sizeof info.deviceText224, out->deviceText224, sizeof out->deviceText224);
    DeviceTextToField(info.versionText, sizeof info.versionText, out->versionText, sizeof out->versionText);
    DeviceTextToField(info.deviceText128, sizeof info.deviceText128, out->deviceText128, sizeof out->deviceText128);
    out->alarmInputs = info.alarmInputs;
    out->alarmOutputs = info.alarmOutputs;
    out->analogChannels = info.analogChannels;
    out->digitalChannels = info.digitalChannels;
    out->value404 = info.value404;
    // Other device types have no type text: the caller's old content must not show through.
    std::memset(out->typeText, 0, sizeof out->typeText);
    std::strcpy(out->typeText, TypeText(info.deviceType));
    uint8_t kind[NET_SDK_DEVICE_KIND_BYTES] = {};
    int32_t kindCode = 0;
    // The kind is optional: if the call fails or the model text is empty, the table's text stays
    // and the read still succeeds.
    if (io.Api().deviceKind(io.Login(), kind) > 0 && info.modelText[0] != '\0') {
        std::memcpy(&kindCode, kind, sizeof kindCode);
        if (KindSelectsModel(kindCode)) {
            std::memset(out->typeText, 0, sizeof out->typeText);
            // strnlen stops at 63 bytes, so a model text without a terminator cannot run on into
            // the fields behind it.
            std::memcpy(out->typeText, info.modelText, strnlen(info.modelText, 63));
        }
    }
    std::memset(out->buildTime, 0, sizeof out->buildTime);
    std::snprintf(out->buildTime, sizeof out->buildTime, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", info.buildYear,
                  info.buildMonth, info.buildDay, info.buildHour, info.buildMinute, info.buildSecond);
    return true;
}

bool CDeviceInfoCommands::ReadQueryList(const CConfigIo& io, void* condition, void* record, uint32_t timeoutMs)
{
    if (!condition)
        return false;
    std::vector<uint8_t> buffer(sizeof(QueryListRecord), 0);
    if (io.Api().query(io.Login(), condition, buffer.data(), int(buffer.size()), int(timeoutMs)) <= 0)
        return false;
    auto* list = reinterpret_cast<QueryListRecord*>(buffer.data());
    for (auto& item : list->items) {
        // One scratch buffer serves the three texts. Each conversion is limited to the size of its
        // own field, not of this buffer, because the result is copied back over the device text.
        char converted[2 * sizeof item.text68 + 2];
        DeviceTextToField(item.text24, sizeof item.text24, converted, sizeof item.text24);
        std::memcpy(item.text24, converted, sizeof item.text24);
        DeviceTextToField(item.text32, sizeof item.text32, converted, sizeof item.text32);
        std::memcpy(item.text32, converted, sizeof item.text32);
        DeviceTextToField(item.text68, sizeof item.text68, converted, sizeof item.text68);
        std::memcpy(item.text68, converted, sizeof item.text68);
    }
    std::memcpy(record, buffer.data(), buffer.size());
    return true;
}

bool CDeviceInfoCommands::ReadBitRates(const CConfigIo& io, void* record)
{
    int32_t rates[NET_SDK_BIT_RATES_BYTES / 4] = {};
    if (io.Api().bitRates(io.Login(), rates) <= 0)
        return false;
    auto* pairs = static_cast<int32_t*>(record);
    for (int channel = 0; channel < 64; ++channel) {
        pairs[channel * 2] = rates[channel];
        // Each channel gives a pair: the rate as reported, then the rate times 3600 / 1024, so
        // 4096 becomes 14400. The product is taken in 64 bits because 32 would overflow for rates
        // above 596523.
        pairs[channel * 2 + 1] = int32_t(int64_t(rates[channel]) * 3600 / 1024);
    }
    return true;
}

}  // namespace kxsdk
