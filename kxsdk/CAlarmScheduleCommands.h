#pragma once
// Client commands 61, 63, 64, 65 and 67: the per-channel settings of a device's alarm sources, with
// the motion grid of command 63's first source, week schedules and linkage blocks.

#include "kxsdk/CConfigIo.h"

#include <cstdint>

namespace kxsdk {

class CAlarmScheduleCommands {
public:
    static bool Handles(uint32_t command);
    static bool Read(const CConfigIo& io, uint32_t command, int channel, uint32_t selector, void* record,
                     uint32_t timeoutMs);
    static bool Write(const CConfigIo& io, uint32_t command, int channel, uint32_t selector, void* record);
};

}  // namespace kxsdk
