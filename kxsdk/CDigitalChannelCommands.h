#pragma once
// Client command 49: the IP channels of a recorder with their sources, read from device command 106
// (devices built from 2016-12-21 on, four sources a channel) or 79 (earlier, eight sources).

#include "kxsdk/CConfigIo.h"

#include <cstddef>
#include <cstdint>

namespace kxsdk {

class CDigitalChannelCommands {
public:
    static constexpr uint32_t kCommand = 49;
    static constexpr size_t kChannelBytes = 42328;
    static constexpr size_t kRecordBytes = 4 + 64 * kChannelBytes;

    // channel < 0: every channel; the buffer holds a whole record of kRecordBytes.
    static bool Read(const CConfigIo& io, int channel, void* record, uint32_t timeoutMs);

    // channel < 0: every channel, by blocks of 32; otherwise that channel alone.
    static bool Write(const CConfigIo& io, int channel, const void* record);

    // One device channel (2952-byte new or 2296-byte old layout) into the client's channel record.
    static void FillChannel(uint8_t* client, const uint8_t* device, bool newLayout, const uint8_t* deviceDate);
    // The client's channel record into one device channel; `single` also sends the values only a
    // single-channel write carries.
    static void FillDeviceChannel(uint8_t* device, const uint8_t* client, bool newLayout, bool single);
};

}  // namespace kxsdk
