#pragma once
// One device entry of NPC_S_HTTP_SRV_DEV_LIST: 700 bytes, texts NUL-terminated within their fields.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct NPC_S_HTTP_DEV_ENTRY {
    char serial[32];        // 0: the device's id (or address) as the service knows it
    char listKey[32];       // 32: the key the entry was listed under ("0" or the group name)
    uint32_t kind;          // 64: 0 group, 1 device
    char reserved68[11];
    char name[128];         // 79: device or group name
    char reserved207[273];
    char devId[40];         // 480: P2P id; empty for a device listed by address
    char altId[40];         // 520: the device's address when devId is empty
    char reserved560[2];
    char user[64];          // 562: device user name
    char password[64];      // 626: device password
    char reserved690[10];
};
#pragma pack(pop)

static_assert(sizeof(NPC_S_HTTP_DEV_ENTRY) == 700, "service device entry is 700 bytes");
static_assert(offsetof(NPC_S_HTTP_DEV_ENTRY, listKey) == 32 && offsetof(NPC_S_HTTP_DEV_ENTRY, kind) == 64, "layout");
static_assert(offsetof(NPC_S_HTTP_DEV_ENTRY, name) == 79 && offsetof(NPC_S_HTTP_DEV_ENTRY, devId) == 480, "layout");
static_assert(offsetof(NPC_S_HTTP_DEV_ENTRY, altId) == 520 && offsetof(NPC_S_HTTP_DEV_ENTRY, user) == 562, "layout");
static_assert(offsetof(NPC_S_HTTP_DEV_ENTRY, password) == 626, "layout");
