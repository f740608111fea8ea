#pragma once
// Configuration records of the device-access library that the data store keeps or reads.
// Only the fields the store uses are named; the rest is carried unchanged.

#include <cstddef>
#include <cstdint>

#ifndef RURIVI_VG_CONFIG_NET_COMMON_DEFINED
#define RURIVI_VG_CONFIG_NET_COMMON_DEFINED
// Network settings of a device as the LAN search reports them (144 bytes).
struct VG_CONFIG_NET_COMMON {
    uint8_t Head[64];
    uint32_t IPAddress;     // network byte order
    uint32_t SubnetMask;
    uint32_t Gateway;
    int32_t Value76;
    int32_t Port;
    int32_t Value84;
    int32_t Value88;
    uint8_t Reserved92[17];
    char DeviceText[32];
    uint8_t Tail[3];
};
static_assert(sizeof(VG_CONFIG_NET_COMMON) == 144, "VG_CONFIG_NET_COMMON is 144 bytes");
static_assert(offsetof(VG_CONFIG_NET_COMMON, IPAddress) == 64, "VG_CONFIG_NET_COMMON layout");
static_assert(offsetof(VG_CONFIG_NET_COMMON, Port) == 80, "VG_CONFIG_NET_COMMON layout");
static_assert(offsetof(VG_CONFIG_NET_COMMON, DeviceText) == 109, "VG_CONFIG_NET_COMMON layout");
#endif

#ifndef RURIVI_VG_NET_CONFIGURE_DEFINED
#define RURIVI_VG_NET_CONFIGURE_DEFINED
// Network configuration of configuration command 41 (112 bytes).
struct VG_NET_CONFIGURE {
    char IPAddress[20];
    char SubnetMask[20];
    char Gateway[20];
    char DeviceText[32];
    int32_t Port;
    int32_t Value96;
    int32_t Value100;
    int32_t ReadFlag;
    uint8_t EntryFlags[4];
};
static_assert(sizeof(VG_NET_CONFIGURE) == 112, "VG_NET_CONFIGURE is 112 bytes");
static_assert(offsetof(VG_NET_CONFIGURE, Port) == 92, "VG_NET_CONFIGURE layout");
#endif

#ifndef RURIVI_VG_CHANNELNAME_CFG_DEFINED
#define RURIVI_VG_CHANNELNAME_CFG_DEFINED
// Names of a device's 64 channels (configuration command 1).
struct VG_CHANNELNAME_ENTRY {
    int32_t ChannelIndex;
    char Name[128];       // UTF-8
};
struct VG_CHANNELNAME_CFG {
    VG_CHANNELNAME_ENTRY Channels[64];
};
static_assert(sizeof(VG_CHANNELNAME_CFG) == 8448, "VG_CHANNELNAME_CFG is 8448 bytes");
#endif
