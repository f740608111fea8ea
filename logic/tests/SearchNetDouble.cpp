// A network library double for the LAN search; each copy of the file is the library of one vendor.
// A search is counted when it begins and then waits until the test lets searches end, so that the
// test sees which searches run at the same time and in which order they begin.

#include "kxsdk/KXSDK.h"
#include "store/SearchDeviceInfo.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#define SEARCH_DOUBLE_API __attribute__((visibility("default")))

namespace {
std::mutex g_lock;
std::condition_variable g_released;
uint32_t g_vendor = 0;
int g_started = 0;
bool g_open = false;
bool g_fail = false;
std::string g_interface;
}  // namespace

extern "C" {

// Searches begun since the last reset.
SEARCH_DOUBLE_API int SearchDouble_Started()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_started;
}

// Lets the waiting search and every later one end: with `fail` they answer false.
SEARCH_DOUBLE_API void SearchDouble_Release(int fail)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_open = true;
    g_fail = fail != 0;
    g_released.notify_all();
}

// The search interface the last search was handed.
SEARCH_DOUBLE_API void SearchDouble_Interface(char* out, int size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::strncpy(out, g_interface.c_str(), size_t(size - 1));
    out[size - 1] = '\0';
}

SEARCH_DOUBLE_API void SearchDouble_Reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_started = 0;
    g_open = false;
    g_fail = false;
    g_interface.clear();
}

bool Kvxn_InitSDK(uint32_t vendorId)
{
    g_vendor = vendorId;
    return true;
}

void Kvxn_UnInitSDK(void) {}

bool KVXN_InitP2PServerAddress(const char*, uint32_t, const char*, const char*, uint32_t)
{
    return true;
}

// One device a vendor: 192.0.2.<vendor>, port 30000 + vendor.
bool Kvxn_SearchDevice(void* devices, uint32_t* count, uint32_t)
{
    std::unique_lock<std::mutex> lock(g_lock);
    auto* entries = static_cast<SEARCH_DEVICE_INFO*>(devices);
    ++g_started;
    g_interface.assign(reinterpret_cast<const char*>(&entries[0].NetConfig),
                       strnlen(reinterpret_cast<const char*>(&entries[0].NetConfig), 16));
    // Bounded, so that a broken test ends.
    g_released.wait_for(lock, std::chrono::seconds(30), [] { return g_open; });
    if (g_fail)
        return false;
    const std::string address = "192.0.2." + std::to_string(g_vendor);
    std::memset(static_cast<void*>(&entries[0]), 0, sizeof entries[0]);
    std::strcpy(entries[0].Adress, address.c_str());
    std::strcpy(entries[0].DevName, address.c_str());
    entries[0].Port = int32_t(30000 + g_vendor);
    entries[0].DevFac = int32_t(g_vendor);
    *count = 1;
    return true;
}

}  // extern "C"
