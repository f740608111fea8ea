#pragma once
// Configuration commands that move a 64 KiB block (81 to 83), ask a conditional query (116, 117,
// 148) or make the device act (143 long operation, 144 restart).

#include "kxsdk/CConfigIo.h"

#include <cstdint>

namespace kxsdk {

class CBulkCommands {
public:
    static bool Handles(uint32_t command, bool writing);
    static bool Read(const CConfigIo& io, uint32_t command, int channel, const void* condition, void* record,
                     uint32_t timeoutMs);
    static bool Write(const CConfigIo& io, uint32_t command, int channel, const void* record);
};

}  // namespace kxsdk
