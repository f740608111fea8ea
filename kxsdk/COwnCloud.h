#pragma once
// The maker's own cloud account service, through the HTTP account-service library: login, the
// device list page by page in the client's records, and logout.

#include "kxsdk/CloudDeviceRecord.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kxsdk {

class COwnCloud {
public:
    bool Login(const char* user, const char* password);
    bool DeviceList(const char* account, uint32_t pageIndex, uint32_t pageSize, CloudDeviceInfo* devices,
                    int32_t* count);
    // Logs out and releases the service when there is one; always true.
    bool Logout();

private:
    bool CreateService();

    std::atomic<uint64_t> m_handle{0};
};

}  // namespace kxsdk
