#pragma once
// The client's PTZ command numbers and values in the device's terms.

#include "kxsdk/ClientRecords.h"

#include <cstdint>

namespace kxsdk {

// Device PTZ code of a client command; -1 when the command has none.
int PtzCommandToSdk(uint32_t clientCommand, uint8_t switchFlag);

struct PtzValues {
    int valueA;
    int valueB;
};
PtzValues PtzValuesFor(int deviceCode, const PtzParam& param);

}  // namespace kxsdk
