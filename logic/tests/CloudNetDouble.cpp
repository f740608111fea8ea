// A network library double for the cloud imports: account lists that report more entries than the
// caller's buffer holds, and an own-cloud group that lists itself.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "logic/CloudListRecords.h"
#include "kxsdk/CloudDeviceRecord.h"

#define CLOUD_DOUBLE_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kDanaleDevices = 45;
constexpr int32_t kAliBuffer = 1024;
constexpr uint32_t kOwnCloudSecondPage = 3;

void Name(char* field, size_t size, const char* prefix, uint32_t n)
{
    std::snprintf(field, size, "%s-%u", prefix, n);
}

void Device(kxsdk::CloudDeviceInfo& record, const char* prefix, uint32_t n)
{
    std::memset(&record, 0, sizeof record);
    record.kind = 1;
    Name(record.name, sizeof record.name, prefix, n);
    Name(record.cloudId, sizeof record.cloudId, prefix, n);
    std::strcpy(record.userName, "admin");
    std::strcpy(record.password, "pw");
}

}  // namespace

CLOUD_DOUBLE_API bool Kvxn_InitSDK(uint32_t)
{
    return true;
}

CLOUD_DOUBLE_API int64_t KVXN_LoginUser(const char*, const char* password, void* out)
{
    const bool good = std::strcmp(password, "good") == 0;
    *static_cast<int32_t*>(out) = good ? 0 : 2;
    return good ? 1 : 0;
}

// Fills what is left of the list, at most `count`, and claims a few more for a full page.
CLOUD_DOUBLE_API int64_t KVXN_GetDeviceList(void* buffer, uint32_t start, uint32_t count)
{
    auto* entries = static_cast<DANALE_DEVICE_ENTRY*>(buffer);
    uint32_t filled = 0;
    for (; filled < count && start + filled < kDanaleDevices; ++filled) {
        Name(entries[filled].cloudId, sizeof entries[filled].cloudId, "D", start + filled);
        Name(entries[filled].name, sizeof entries[filled].name, "Danale", start + filled);
        entries[filled].deviceType = 2;
    }
    return filled == count ? count + 7 : filled;
}

CLOUD_DOUBLE_API int64_t KVXN_LoginAliUser(const char*, const char*, void* out)
{
    *static_cast<int32_t*>(out) = 0;
    return 1;
}

CLOUD_DOUBLE_API int64_t KVXN_GetAliDeviceList(void* buffer)
{
    auto* entries = static_cast<ALI_DEVICE_ENTRY*>(buffer);
    for (int32_t i = 0; i < kAliBuffer; ++i) {
        Name(entries[i].cloudId, sizeof entries[i].cloudId, "A", uint32_t(i));
        Name(entries[i].name, sizeof entries[i].name, "Ali", uint32_t(i));
        entries[i].deviceType = 1;
    }
    return 5000;
}

CLOUD_DOUBLE_API bool KVXN_LoginKXUser(const char*, const char* password)
{
    return std::strcmp(password, "good") == 0;
}

// "0": a full first page (a group "Loop" first) claiming 100 more, then a short second page.
// "Loop": the group itself again and one device.
CLOUD_DOUBLE_API bool KVXN_GetKXDevList(const char* account, uint32_t page, uint32_t size, void* devices,
                                        int32_t* count)
{
    auto* records = static_cast<kxsdk::CloudDeviceInfo*>(devices);
    if (std::strcmp(account, "Loop") == 0) {
        if (page != 0) {
            *count = 0;
            return true;
        }
        std::memset(&records[0], 0, sizeof records[0]);
        std::strcpy(records[0].name, "Loop");
        Device(records[1], "L", 0);
        *count = 2;
        return true;
    }
    if (page == 0) {
        std::memset(&records[0], 0, sizeof records[0]);
        std::strcpy(records[0].name, "Loop");
        for (uint32_t i = 1; i < size; ++i)
            Device(records[i], "K", i);
        *count = int32_t(size + 100);
        return true;
    }
    for (uint32_t i = 0; i < kOwnCloudSecondPage; ++i)
        Device(records[i], "K", size + i);
    *count = page == 1 ? int32_t(kOwnCloudSecondPage) : 0;
    return true;
}

CLOUD_DOUBLE_API bool KVXN_Importend()
{
    return true;
}
