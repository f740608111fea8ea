/*
 * Lays out one fixed-size configuration block: a size word, then 64 channels that each embed room
 * for 64 sources. The records hold only 32-bit words and byte arrays, so they need no padding, and
 * the assertions stop the build when an edit moves a checked field or changes a size.
 */
#pragma once
// The digital (IP) channels of a recorder or decoder in the client's layout of configuration
// command 49: 64 channels, each with its list of source devices.

#include <cstddef>
#include <cstdint>

// The number in an Unused name is its byte offset: 4 + 32 + 64 puts Unused100 at 100, and its 448
// bytes put Port at 548. A field carved out of such a gap must shrink the gap by the same size.
struct VG_DIGITAL_SOURCE {
    uint32_t Enable;            // 0 or 1
    char Text[32];
    char Address[64];           // the source device's IP or domain text
    uint8_t Unused100[448];
    uint32_t Port;
    char UserName[32];
    char PassWord[32];
    uint32_t ValueA;
    uint32_t ValueB;            // the source device's channel
    uint32_t ValueC;
    uint32_t AfterValueC;
    uint8_t Unused632[8];
    uint32_t ValueD;
    uint8_t Unused644[16];
};
static_assert(sizeof(VG_DIGITAL_SOURCE) == 660, "VG_DIGITAL_SOURCE is 660 bytes");
static_assert(offsetof(VG_DIGITAL_SOURCE, Address) == 36, "VG_DIGITAL_SOURCE layout");
static_assert(offsetof(VG_DIGITAL_SOURCE, Port) == 548, "VG_DIGITAL_SOURCE layout");
static_assert(offsetof(VG_DIGITAL_SOURCE, UserName) == 552, "VG_DIGITAL_SOURCE layout");
static_assert(offsetof(VG_DIGITAL_SOURCE, PassWord) == 584, "VG_DIGITAL_SOURCE layout");
static_assert(offsetof(VG_DIGITAL_SOURCE, ValueA) == 616, "VG_DIGITAL_SOURCE layout");
static_assert(offsetof(VG_DIGITAL_SOURCE, AfterValueC) == 628, "VG_DIGITAL_SOURCE layout");
static_assert(offsetof(VG_DIGITAL_SOURCE, ValueD) == 640, "VG_DIGITAL_SOURCE layout");

struct VG_DIGITAL_CHANNEL {
    uint32_t FirstWord;         // 1 enables the channel
    uint32_t Unused4;
    uint32_t SecondWord;
    uint32_t Unused12;
    uint32_t ThirdWord;
    uint32_t FourthWord;
    uint8_t Unused24[28];
    // Sources takes up all 64 entries whatever this count says, so DeviceDate stays at 56 + 64 *
    // 660 = 42296.
    uint32_t SourceCount;
    VG_DIGITAL_SOURCE Sources[64];
    uint8_t DeviceDate[32];
};
static_assert(sizeof(VG_DIGITAL_CHANNEL) == 42328, "VG_DIGITAL_CHANNEL is 42,328 bytes");
static_assert(offsetof(VG_DIGITAL_CHANNEL, SecondWord) == 8, "VG_DIGITAL_CHANNEL layout");
static_assert(offsetof(VG_DIGITAL_CHANNEL, ThirdWord) == 16, "VG_DIGITAL_CHANNEL layout");
static_assert(offsetof(VG_DIGITAL_CHANNEL, SourceCount) == 52, "VG_DIGITAL_CHANNEL layout");
static_assert(offsetof(VG_DIGITAL_CHANNEL, Sources) == 56, "VG_DIGITAL_CHANNEL layout");
static_assert(offsetof(VG_DIGITAL_CHANNEL, DeviceDate) == 42296, "VG_DIGITAL_CHANNEL layout");

// 4 + 64 * 42328 bytes come to about 2.7 MB, which can overflow a thread's stack as a local
// variable; allocate it on the heap.
struct VG_DIGITAL_CHANNEL_CFG {
    static constexpr int kChannels = 64;
    uint32_t TotalSize;
    VG_DIGITAL_CHANNEL Channels[kChannels];
};
static_assert(sizeof(VG_DIGITAL_CHANNEL_CFG) == 2708996, "VG_DIGITAL_CHANNEL_CFG is 2,708,996 bytes");
