#pragma once
// A device found by the search on the local network, and a device SDK vendor of the catalogue.

#include "store/DeviceConfigRecords.h"

#include <cstddef>
#include <cstdint>

struct SEARCH_DEVICE_INFO {
    char DevName[64];
    char Adress[32];         // IPv4 text; identifies the result
    char UserName[64];
    char PassWord[64];
    int32_t Port;
    char MAC[40];
    int32_t DevType;
    int32_t DevFac;
    VG_CONFIG_NET_COMMON NetConfig;
};
static_assert(sizeof(SEARCH_DEVICE_INFO) == 420, "SEARCH_DEVICE_INFO is 420 bytes");
static_assert(offsetof(SEARCH_DEVICE_INFO, NetConfig) == 276, "SEARCH_DEVICE_INFO layout");

struct VENDOR_SDK_INFO {
    int32_t Valid;
    int32_t VendorID;
    char Info[256];
};
static_assert(sizeof(VENDOR_SDK_INFO) == 264, "VENDOR_SDK_INFO is 264 bytes");
