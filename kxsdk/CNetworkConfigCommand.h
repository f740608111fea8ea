#pragma once
// Client command 41: the device's IPv4 settings (VG_NET_CONFIGURE, 112 bytes) from its network
// record (device command 20) and the in-use flags of the four entries of device command 37.

#include "kxsdk/CConfigIo.h"

#include <cstddef>
#include <cstdint>

namespace kxsdk {

class CNetworkConfigCommand {
public:
    static constexpr uint32_t kCommand = 41;
    static constexpr size_t kClientBytes = 112;

    static bool Read(const CConfigIo& io, void* record, uint32_t timeoutMs);
    // Selector 0 writes everything; any other only the addresses and the value at 92.
    static bool Write(const CConfigIo& io, int channel, const void* record, int32_t selector);

    // The device's network record into the client's, and back.
    static void ToClient(uint8_t* client, const uint8_t* network, const uint8_t* entries);
    static void ToDevice(uint8_t* network, const uint8_t* client, bool everything);
};

}  // namespace kxsdk
