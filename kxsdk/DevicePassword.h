#pragma once
// The password some devices want written back after a login, derived from what the device reported
// and the password the user gave. Built at run time, never stored or logged.

#include <cstddef>
#include <cstdint>

namespace kxsdk {

struct DevicePasswordInput {
    char versionText[64];      // 0: version text of the login answer
    uint8_t command212[32];    // 64: year, month, day as i32 first
    char deviceText[16];       // 96: bytes 224 to 239 of the login answer
    char password[32];         // 112
};
static_assert(sizeof(DevicePasswordInput) == 144, "derivation record is 144 bytes");

// Writes an eight-character code of letters and digits and a terminating zero (output >= 9 bytes).
void DeriveDevicePassword(const DevicePasswordInput& input, char* output, size_t outputSize);

}  // namespace kxsdk
