#pragma once
// Client commands 68, 75 and 76: per-channel event settings of 64 channels in one fixed client entry
// layout, over device entries whose size and field positions differ by command.

#include "kxsdk/CConfigIo.h"

#include <cstdint>

namespace kxsdk {

class CChannelEventCommands {
public:
    static bool Handles(uint32_t command);
    // The selector is the variant (command 68: 0 to 2; 75 and 76: 0).
    static bool Read(const CConfigIo& io, uint32_t command, int channel, uint32_t variant, void* record,
                     uint32_t timeoutMs);
    static bool Write(const CConfigIo& io, uint32_t command, int channel, uint32_t variant, void* record);
};

}  // namespace kxsdk
