#pragma once
// One network library and one play library of the vendor catalogue, as read from SDKInfo.xml.

#include <cstddef>
#include <cstdint>

struct SDK_NET_ENTRY {
    int32_t fac;         // vendor id: DevFac of the devices it serves
    int32_t decode;      // play number of the play library that decodes the vendor's video
    char path[256];      // library file, relative to the SDK folder
    char Dirpath[256];   // the library's folder, relative to the SDK folder
    char Info[256];      // the vendor's display text
};
static_assert(sizeof(SDK_NET_ENTRY) == 776, "SDK_NET_ENTRY is 776 bytes");
static_assert(offsetof(SDK_NET_ENTRY, decode) == 4, "layout");
static_assert(offsetof(SDK_NET_ENTRY, path) == 8, "layout");
static_assert(offsetof(SDK_NET_ENTRY, Dirpath) == 264, "layout");
static_assert(offsetof(SDK_NET_ENTRY, Info) == 520, "layout");

struct SDK_PLAY_ENTRY {
    int32_t fac;         // play number
    char path[256];
    char Dirpath[256];
};
static_assert(sizeof(SDK_PLAY_ENTRY) == 516, "SDK_PLAY_ENTRY is 516 bytes");
static_assert(offsetof(SDK_PLAY_ENTRY, path) == 4, "layout");
static_assert(offsetof(SDK_PLAY_ENTRY, Dirpath) == 260, "layout");
