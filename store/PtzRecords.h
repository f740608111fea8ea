#pragma once
// PTZ preset and tour buffers as the device-access library fills them; the store caches them.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PTZ_PRESET_ENTRY {
    uint8_t Head[2];
    uint8_t PresetNo;        // 1 to 255; presets and tour points compare by this byte alone
    uint8_t Rest[34];
};
static_assert(sizeof(PTZ_PRESET_ENTRY) == 37, "PTZ_PRESET_ENTRY is 37 bytes");

struct PTZ_PRESET_LIST {
    int32_t Value;
    int32_t Count;
    PTZ_PRESET_ENTRY Entries[256];
};
static_assert(sizeof(PTZ_PRESET_LIST) == 9480, "PTZ_PRESET_LIST is 9480 bytes");
static_assert(offsetof(PTZ_PRESET_LIST, Entries) == 8, "PTZ_PRESET_LIST layout");

struct PTZ_TOUR {
    uint8_t TourNo;
    uint8_t Unused1;
    uint8_t PointCount;
    uint8_t Unused3;
    PTZ_PRESET_ENTRY Points[64];
};
static_assert(sizeof(PTZ_TOUR) == 2372, "PTZ_TOUR is 2372 bytes");

struct PTZ_TOUR_LIST {
    int32_t Value;
    int32_t Count;
    PTZ_TOUR Tours[32];
};
static_assert(sizeof(PTZ_TOUR_LIST) == 75912, "PTZ_TOUR_LIST is 75912 bytes");

struct PTZ_TOUR_POINT_REQ {
    uint16_t Unused;
    uint16_t TourNo;
    PTZ_PRESET_ENTRY Point;
    uint8_t Unused41;
};
static_assert(sizeof(PTZ_TOUR_POINT_REQ) == 42, "PTZ_TOUR_POINT_REQ is 42 bytes");
static_assert(offsetof(PTZ_TOUR_POINT_REQ, Point) == 4, "PTZ_TOUR_POINT_REQ layout");
#pragma pack(pop)

// PTZ state of a channel kept for the PTZ control logic; opaque to the store.
struct PTZ_RUN_STATE {
    uint8_t Data[16];
};
static_assert(sizeof(PTZ_RUN_STATE) == 16, "PTZ_RUN_STATE is 16 bytes");
