#pragma once
// Own-cloud devices: the account service's 700-byte entries in the client's 364-byte records.

#include <cstddef>
#include <cstdint>

namespace kxsdk {

// One own-cloud device as the client takes it (364 bytes).
struct CloudDeviceInfo {
    char text0[32];       // 0
    char text32[32];      // 32
    uint32_t kind;        // 64
    char name[128];       // 68
    char cloudId[40];     // 196
    char userName[64];    // 236
    char password[64];    // 300
};
static_assert(sizeof(CloudDeviceInfo) == 364, "CLOUD_DEVICE_INFO is 364 bytes");
static_assert(offsetof(CloudDeviceInfo, cloudId) == 196, "");
static_assert(offsetof(CloudDeviceInfo, userName) == 236, "");

constexpr size_t kCloudServiceEntryBytes = 700;

// One service entry in the client's form.
CloudDeviceInfo CloudRecordOf(const uint8_t* entry);

}  // namespace kxsdk
