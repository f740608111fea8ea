// A network library double for the binding and manager tests: a few exports of the device-access
// library (not Kvxn_IoControl) that write one line per call into a log the test reads.

#include "kxsdk/KXSDK.h"

#include <algorithm>
#include <mutex>
#include <string>

#define NET_DOUBLE_API __attribute__((visibility("default")))

namespace {
// Guards g_log, which belongs to one loaded copy of the library, so copies under different file
// names don't mix their lines.
std::mutex g_lock;
std::string g_log;

void Record(const std::string& line)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_log += line + "\n";
}

// The quotes keep an empty text, logged as '', apart from a null pointer, logged as the bare word
// null.
std::string Text(const char* text)
{
    return text ? "'" + std::string(text) + "'" : "null";
}
}  // namespace

extern "C" {

// Needs a size of at least 1. A longer log is cut to fit: a size of 5 gives the first four
// characters and the terminator. Reading doesn't clear the log.
NET_DOUBLE_API void NetDouble_Log(char* out, int size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const size_t n = std::min(g_log.size(), size_t(size - 1));
    g_log.copy(out, n);
    out[n] = '\0';
}

NET_DOUBLE_API void NetDouble_Reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_log.clear();
}

// Vendor 99 is refused, which gives a test a failing initialisation; the call is logged all the
// same.
bool Kvxn_InitSDK(uint32_t vendorId)
{
    Record("Kvxn_InitSDK " + std::to_string(vendorId));
    return vendorId != 99;
}

void Kvxn_UnInitSDK(void)
{
    Record("Kvxn_UnInitSDK");
}

bool KVXN_InitP2PServerAddress(const char* serverAddress, uint32_t port, const char* loginName,
                               const char* loginPassword, uint32_t kind)
{
    Record("KVXN_InitP2PServerAddress " + Text(serverAddress) + " " + std::to_string(port) + " " + Text(loginName) +
           " " + Text(loginPassword) + " " + std::to_string(kind));
    return true;
}

int64_t Kvxn_LoginDevice(const char* address, uint32_t port, const char* user, const char* password, void*,
                         int32_t* error, int32_t loginType)
{
    Record("Kvxn_LoginDevice " + Text(address) + " " + std::to_string(port) + " " + Text(user) + " " + Text(password) +
           " " + std::to_string(loginType));
    if (error)
        *error = 0;
    // The handle needs more than 32 bits, so a caller that cuts it short shows up in later lines,
    // where the full value reads 78187493520.
    return 0x1234567890LL;
}

bool Kvxn_Logout(int64_t loginHandle)
{
    Record("Kvxn_Logout " + std::to_string(loginHandle));
    return true;
}

// The two buffers are neither logged nor written, so the caller finds its memory unchanged in
// spite of the true result. The last argument is logged as a number, not as a character.
bool Kvxn_GetDevConfig(int64_t loginHandle, uint32_t command, uint32_t channel, void*, void*, uint32_t timeoutMs,
                       uint32_t selector, uint8_t raw)
{
    Record("Kvxn_GetDevConfig " + std::to_string(loginHandle) + " " + std::to_string(command) + " " +
           std::to_string(channel) + " " + std::to_string(timeoutMs) + " " + std::to_string(selector) + " " +
           std::to_string(raw));
    return true;
}

// Just the handle reaches the log; the other two arguments are dropped.
int64_t Kvxn_StopRealPlay(int64_t streamHandle, uint64_t, uint32_t)
{
    Record("Kvxn_StopRealPlay " + std::to_string(streamHandle));
    return 1;
}

}  // extern "C"
