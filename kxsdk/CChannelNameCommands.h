#pragma once
// Command 1 (the 64 channel names) and command 42 (one channel's record with three device-wide records).

#include "kxsdk/CConfigIo.h"

namespace kxsdk {

class CChannelNameCommands {
public:
    static bool Handles(uint32_t command, bool writing);
    static bool Read(const CConfigIo& io, uint32_t command, int channel, void* record, uint32_t timeoutMs);
    static bool Write(const CConfigIo& io, uint32_t command, int channel, void* record);

private:
    static bool ReadNames(const CConfigIo& io, int channel, void* record);
    static bool ReadChannelRecord(const CConfigIo& io, int channel, void* record, uint32_t timeoutMs);
    static bool WriteChannelRecord(const CConfigIo& io, int channel, void* record);
};

}  // namespace kxsdk
