#pragma once
// Entries of the cloud device lists and of the P2P state query as the device-access library hands
// them over; their layouts are fixed by the cloud libraries behind it.

#include <cstddef>
#include <cstdint>

// One device of a Danale account.
struct DANALE_DEVICE_ENTRY {
    char cloudId[64];
    char name[128];
    uint32_t deviceType;
};
static_assert(sizeof(DANALE_DEVICE_ENTRY) == 196, "Danale entry is 196 bytes");
static_assert(offsetof(DANALE_DEVICE_ENTRY, deviceType) == 192, "");

// One device of an Ali account.
struct ALI_DEVICE_ENTRY {
    char cloudId[64];
    char name[64];
    uint32_t deviceType;
};
static_assert(sizeof(ALI_DEVICE_ENTRY) == 132, "Ali entry is 132 bytes");
static_assert(offsetof(ALI_DEVICE_ENTRY, deviceType) == 128, "");

// One device of the P2P state query; the library overwrites the state.
struct DEV_STATE_ENTRY {
    char deviceId[64];
    uint32_t state;
};
static_assert(sizeof(DEV_STATE_ENTRY) == 68, "DEV_STATE_ENTRY is 68 bytes");
