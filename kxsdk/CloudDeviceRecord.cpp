/*
 * Rebuilds one packed service entry as a client record by copying fields from fixed byte offsets,
 * choosing between two places for the id.
 */
#include "kxsdk/CloudDeviceRecord.h"

#include <cstring>

namespace kxsdk {

namespace {

constexpr uint32_t kAlternateIdKind = 1;
constexpr uint32_t kAlternateIdClientKind = 100;

void CopyField(char* destination, size_t size, const uint8_t* source)
{
    std::memcpy(destination, source, size);
}

}  // namespace

CloudDeviceInfo CloudRecordOf(const uint8_t* entry)
{
    CloudDeviceInfo device{};
    CopyField(device.text0, 32, entry);
    CopyField(device.text32, 32, entry + 32);
    std::memcpy(&device.kind, entry + 64, 4);
    CopyField(device.name, sizeof device.name, entry + 79);
    // Kind 1 with an empty id at 480 takes the id at 520 and becomes kind 100; with an id at 480
    // it stays kind 1.
    const bool alternate = entry[480] == '\0' && device.kind == kAlternateIdKind;
    CopyField(device.cloudId, sizeof device.cloudId, entry + (alternate ? 520 : 480));
    if (alternate)
        device.kind = kAlternateIdClientKind;
    CopyField(device.userName, sizeof device.userName, entry + 562);
    CopyField(device.password, sizeof device.password, entry + 626);
    return device;
}

}  // namespace kxsdk
