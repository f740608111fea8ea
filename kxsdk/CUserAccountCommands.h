#pragma once
// Client commands 134 to 141: the device's user accounts and groups, with every text converted
// between the device code page and UTF-8.

#include "kxsdk/CConfigIo.h"

#include <cstddef>
#include <cstdint>

namespace kxsdk {

class CUserAccountCommands {
public:
    static constexpr size_t kTableBytes = 921364;

    static bool Handles(uint32_t command, bool writing);
    static bool Read(const CConfigIo& io, void* record);
    static bool Write(const CConfigIo& io, uint32_t command, const void* record);

    // The texts of a device table in UTF-8; counts beyond the table's room are taken as its room.
    static void TableToClient(uint8_t* table);
};

}  // namespace kxsdk
