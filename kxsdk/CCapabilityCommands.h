#pragma once
// Client command 110 (capability summary or the full capability record) and commands 121 and 129,
// whose device record layout follows the firmware build date.

#include "kxsdk/CConfigIo.h"

#include <cstdint>
#include <string>

namespace kxsdk {

class CCapabilityCommands {
public:
    static bool Handles(uint32_t command, bool writing);
    static bool Read(const CConfigIo& io, uint32_t command, int channel, void* record);
    static bool Write(const CConfigIo& io, uint32_t command, const void* record);

    // The 32-byte summary from the device information (null when its read failed), the capability
    // record and the short capability record.
    static void BuildSummary(uint8_t* summary, const uint8_t* info, const uint8_t* capability, const uint8_t* shortCaps);

private:
    static std::string BuildDate(const CConfigIo& io, int channel, uint32_t timeoutMs);
};

}  // namespace kxsdk
