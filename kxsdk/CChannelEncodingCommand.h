#pragma once
// Client command 50: the per-channel encoding record of device command 19 (396 bytes a channel), one
// channel or all 64; the record is the device's own.

#include "kxsdk/CConfigIo.h"

#include <cstdint>

namespace kxsdk {

class CChannelEncodingCommand {
public:
    static constexpr uint32_t kCommand = 50;

    static bool Read(const CConfigIo& io, int channel, void* record, uint32_t timeoutMs);
    static bool Write(const CConfigIo& io, int channel, const void* record);
    // Forgets the layout choice taken from the first device asked (the library is released).
    static void ForgetLayout();
};

}  // namespace kxsdk
