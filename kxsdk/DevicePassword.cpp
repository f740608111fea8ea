/*
 * Joins version text, device text, user password and date, takes the MD5 digest and folds it into
 * eight characters.
 */
#include "kxsdk/DevicePassword.h"

#include "kxsdk/Md5Digest.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kxsdk {

namespace {

std::string BoundedText(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

}  // namespace

void DeriveDevicePassword(const DevicePasswordInput& input, char* output, size_t outputSize)
{
    // A buffer that is too short is left untouched.
    if (!output || outputSize < 9)
        return;
    int32_t date[3];
    std::memcpy(date, input.command212, sizeof date);
    char dateText[16];
    // The remainders bound each part, so the text fits its 16 bytes: 2024, 3, 7 gives 20240307.
    std::snprintf(dateText, sizeof dateText, "%04d%02d%02d", date[0] % 10000, date[1] % 100, date[2] % 100);
    const std::string joined = BoundedText(input.versionText, 8) + BoundedText(input.deviceText, 16) +
                               BoundedText(input.password, 32) + dateText;
    const auto digest = Md5Digest(joined.data(), joined.size());
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::memset(output, 0, outputSize);
    // Each character mixes two digest bytes: 200 ^ 15 = 199, and 199 % 62 = 13 picks the letter D.
    for (int i = 0; i < 8; ++i)
        output[i] = kAlphabet[(digest[i] ^ digest[i + 8]) % 62];
}

}  // namespace kxsdk
