#include "kxsdk/TextConversion.h"

#include "platform/Platform.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace kxsdk {

namespace {

// One character of the device code page to a UTF-16 unit; 0 when it does not convert.
uint16_t DeviceCharToUnit(const char* bytes, size_t length)
{
    std::string unit;
    if (!platform::ConvertCodePage(std::string(bytes, length), platform::DeviceCodePage().c_str(), "UTF-16LE",
                                   &unit) ||
        unit.size() != 2)
        return 0;
    return uint16_t(uint8_t(unit[0]) | (uint8_t(unit[1]) << 8));
}

std::string UnitToDeviceChars(uint16_t unit)
{
    const char utf16[2] = {char(unit & 0xFF), char(unit >> 8)};
    std::string bytes;
    if (!platform::ConvertCodePage(std::string(utf16, 2), "UTF-16LE", platform::DeviceCodePage().c_str(), &bytes) ||
        bytes.empty() || bytes.size() > 2)
        return "?";
    return bytes;
}

std::string UnitToUtf8(uint16_t unit)
{
    std::string out;
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
    return out;
}

// Length of the UTF-8 sequence that this lead byte starts; 0 for a byte that cannot lead.
size_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    if (lead < 0xFE) return 6;
    return 0;
}

const uint8_t kLeadMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

// Clears the target, so that whatever is copied stays terminated; false when there is nothing to do.
bool ClearTarget(const char* source, char* target, size_t targetSize)
{
    if (!target || targetSize == 0)
        return false;
    std::memset(target, 0, targetSize);
    return source != nullptr;
}

void CopyAtMost(const std::string& text, char* target, size_t limit)
{
    std::memcpy(target, text.data(), text.size() < limit ? text.size() : limit);
}

}  // namespace

void AnsiToUtf8(const char* source, char* target, size_t targetSize)
{
    if (!ClearTarget(source, target, targetSize))
        return;
    std::string out;
    const size_t limit = targetSize - 1;
    const size_t length = std::strlen(source);
    for (size_t i = 0; i < length;) {
        const uint8_t byte = uint8_t(source[i]);
        std::string character;
        if (byte < 0x80) {
            character = char(byte);
            ++i;
        } else {
            // A lead byte at the very end has no trail byte: it is dropped rather than read past the text.
            if (i + 1 >= length)
                break;
            const uint16_t unit = DeviceCharToUnit(source + i, 2);
            character = unit ? UnitToUtf8(unit) : std::string("?");
            i += 2;
        }
        // Whole characters only: a cut inside one would leave the field invalid UTF-8.
        if (out.size() + character.size() > limit)
            break;
        out += character;
    }
    CopyAtMost(out, target, limit);
}

void Utf8ToAnsi(const char* source, char* target, size_t targetSize)
{
    if (!ClearTarget(source, target, targetSize))
        return;
    std::string out;
    const size_t length = std::strlen(source);
    for (size_t i = 0; i < length;) {
        const size_t sequence = SequenceLength(uint8_t(source[i]));
        if (sequence == 0 || i + sequence > length) {
            ++i;   // a stray continuation byte, 0xFE/0xFF, or a sequence cut by the end
            continue;
        }
        uint32_t value = uint8_t(source[i]) & kLeadMask[sequence];
        for (size_t k = 1; k < sequence; ++k)
            value = (value << 6) | (uint8_t(source[i + k]) & 0x3F);
        const uint16_t unit = uint16_t(value & 0xFFFF);
        out += unit < 0x80 ? std::string(1, char(unit)) : UnitToDeviceChars(unit);
        i += sequence;
    }
    // Room for the two terminating zeros.
    CopyAtMost(out, target, targetSize >= 2 ? targetSize - 2 : 0);
}

bool DevicePageHolds(const char* source, size_t length)
{
    std::string device;
    return source && platform::ConvertCodePage(std::string(source, length), "UTF-8",
                                               platform::DeviceCodePage().c_str(), &device);
}

}  // namespace kxsdk
