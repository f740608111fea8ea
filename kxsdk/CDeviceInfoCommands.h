#pragma once
// Configuration commands that tell what a device is and how it is doing: 2, 31, 32, 33, 34, 52, 53.

#include "kxsdk/CConfigIo.h"

namespace kxsdk {

class CDeviceInfoCommands {
public:
    static bool Handles(uint32_t command, bool writing);
    static bool Read(const CConfigIo& io, uint32_t command, int channel, void* condition, void* record,
                     uint32_t timeoutMs);
    static bool Write(const CConfigIo& io, uint32_t command);

private:
    static bool ReadTalkCaps(void* record);
    static bool ReadDeviceInfo(const CConfigIo& io, void* record, uint32_t timeoutMs);
    static bool ReadQueryList(const CConfigIo& io, void* condition, void* record, uint32_t timeoutMs);
    static bool ReadBitRates(const CConfigIo& io, void* record);
};

}  // namespace kxsdk
