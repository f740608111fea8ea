#pragma once
// Configuration commands 70 to 186 whose client record is the device record unchanged, and the few
// that add to it: slot-addressed tables (101, 174), a record of two device records (85) and an
// address record in text (158).

#include "kxsdk/CConfigIo.h"

#include <cstdint>

namespace kxsdk {

class CPlainRecordCommands {
public:
    static bool Handles(uint32_t command, bool writing);
    static bool Read(const CConfigIo& io, uint32_t command, int channel, void* record, uint32_t timeoutMs);
    // `selector` is used by command 158 only: 0 writes its text with the addresses.
    static bool Write(const CConfigIo& io, uint32_t command, int channel, const void* record, int32_t selector);

private:
    static bool ReadSlots(const CConfigIo& io, uint32_t command, int channel, void* record);
    static bool WriteSlots(const CConfigIo& io, uint32_t command, int channel, const void* record);
    static bool ReadTwoPart(const CConfigIo& io, int channel, void* record);
    static bool WriteTwoPart(const CConfigIo& io, const void* record);
    static bool ReadAddresses(const CConfigIo& io, void* record, uint32_t timeoutMs);
    static bool WriteAddresses(const CConfigIo& io, int channel, const void* record, int32_t selector);
};

}  // namespace kxsdk
