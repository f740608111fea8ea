#pragma once
// The maker's own cloud account service, through the HTTP account-service library: login, the
// device list page by page in the client's records, and logout.

#include <atomic>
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

class COwnCloud {
public:
    static constexpr size_t kServiceEntryBytes = 700;

    bool Login(const char* user, const char* password);
    bool DeviceList(const char* account, uint32_t pageIndex, uint32_t pageSize, CloudDeviceInfo* devices,
                    int32_t* count);
    // Logs out and releases the service when there is one; always true.
    bool Logout();

    // One 700-byte service entry in the client's form.
    static CloudDeviceInfo ClientRecordOf(const uint8_t* entry);

private:
    bool CreateService();

    std::atomic<uint64_t> m_handle{0};
};

}  // namespace kxsdk
