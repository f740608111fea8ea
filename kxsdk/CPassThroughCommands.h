#pragma once
// Configuration commands whose client record is the device record itself or a fixed slice of it:
// 7, 43 to 48, 54 to 59, 62 and 66.

#include "kxsdk/CConfigIo.h"

namespace kxsdk {

class CPassThroughCommands {
public:
    static bool Handles(uint32_t command, bool writing);
    static bool Read(const CConfigIo& io, uint32_t command, int channel, void* record);
    static bool Write(const CConfigIo& io, uint32_t command, int channel, void* record);

private:
    static bool ReadSlots(const CConfigIo& io, uint32_t deviceCommand, int channel, void* record);
    static bool WriteSlots(const CConfigIo& io, uint32_t deviceCommand, int channel, const void* record);
    static bool WriteClock(const CConfigIo& io, const void* record);
    static bool ReadChannelEntry(const CConfigIo& io, int channel, void* record);
    static bool WriteChannelEntry(const CConfigIo& io, int channel, void* record);
};

}  // namespace kxsdk
