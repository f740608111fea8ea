/*
 * Turns a short secret with a prefix in front into upper-case hexadecimal text and back.
 * EncryptPassword joins, checks the sizes, fills up with zeros and enciphers before it writes
 * digits; DecryptPassword checks and decodes the digits, deciphers, then cuts off the zeros and
 * the prefix. Both work on a local buffer and touch the output last, so a refusal leaves it
 * unwritten. They meet in MakeCipher, whose prepared cipher is shared by every thread.
 */
#include "app/PasswordCipher.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/CBlowfish.h"
#include "app/CCipherKey.h"

namespace {

// Lower-case letters give -1 as well, so only the form EncryptPassword writes is accepted.
int UpperHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool DecodeHex(const char* hex, size_t digits, std::vector<uint8_t>* bytes)
{
    if (digits % 2 != 0)
        return false;
    bytes->resize(digits / 2);
    for (size_t i = 0; i < digits; i += 2) {
        int hi = UpperHexValue(hex[i]), lo = UpperHexValue(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        (*bytes)[i / 2] = uint8_t(hi << 4 | lo);
    }
    return true;
}

// The key schedule costs as much as enciphering some 500 blocks, and a start-up with many devices
// deciphers every password: it is prepared once per key, not once per password.
bool MakeCipher(std::vector<uint8_t>* data, bool encrypt)
{
    static std::mutex lock;
    static uint8_t preparedKey[CCipherKey::kKeyLength];
    static std::unique_ptr<CBlowfish> prepared;
    uint8_t key[CCipherKey::kKeyLength];
    if (!CCipherKey::Instance().GetKey(key))
        return false;
    // Held until the return, so no other thread can replace the prepared cipher while this one
    // uses it.
    std::lock_guard<std::mutex> guard(lock);
    // The key is fetched on every call and compared, so a changed key replaces the cipher at the
    // next use.
    if (!prepared || std::memcmp(preparedKey, key, sizeof key) != 0) {
        prepared = std::make_unique<CBlowfish>(key, sizeof key);
        std::memcpy(preparedKey, key, sizeof key);
    }
    std::memset(key, 0, sizeof(key));
    return encrypt ? prepared->EncryptEcb(data->data(), data->size())
                   : prepared->DecryptEcb(data->data(), data->size());
}

}  // namespace

size_t EncipheredHexLength(size_t plainLength)
{
    // A block is added even to a whole multiple: 5 bytes give 8 and 16 digits, 8 bytes give 16 and
    // 32 digits.
    return 2 * ((plainLength / CBlowfish::kBlockSize) * CBlowfish::kBlockSize + CBlowfish::kBlockSize);
}

bool EncryptPassword(const char* text, char* output, const char* prefix, size_t outputSize)
{
    if (!text || !output || !prefix)
        return false;
    std::string joined = std::string(prefix) + text;
    if (joined.size() > kMaxCipherPlainLength)
        return false;
    size_t hexLength = EncipheredHexLength(joined.size());
    if (outputSize != 0 && outputSize < hexLength)
        return false;

    // The zeros left behind the text mark its end for DecryptPassword.
    std::vector<uint8_t> blocks(hexLength / 2, 0);
    std::memcpy(blocks.data(), joined.data(), joined.size());
    if (!MakeCipher(&blocks, true))
        return false;

    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < blocks.size(); ++i) {
        output[2 * i] = digits[blocks[i] >> 4];
        output[2 * i + 1] = digits[blocks[i] & 0xF];
    }
    return true;
}

bool DecryptPassword(const char* hexText, char* output, const char* prefix, size_t outputSize)
{
    if (!hexText || !output || !prefix)
        return false;
    // One digit past the limit is enough to tell that the text is too long.
    size_t digits = strnlen(hexText, kMaxCipherHexDigits + 1);
    if (digits == 0 || digits > kMaxCipherHexDigits)
        return false;
    std::vector<uint8_t> data;
    if (!DecodeHex(hexText, digits, &data) || data.size() % CBlowfish::kBlockSize != 0)
        return false;
    if (!MakeCipher(&data, false))
        return false;

    size_t plainLength = 0;
    while (plainLength < data.size() && data[plainLength] != 0)
        ++plainLength;
    size_t prefixLength = std::strlen(prefix);
    if (plainLength < prefixLength)
        return false;
    size_t textLength = plainLength - prefixLength;
    if (outputSize != 0 && outputSize < textLength)
        return false;
    std::memcpy(output, data.data() + prefixLength, textLength);
    return true;
}
