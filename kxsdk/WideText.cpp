/*
 * Converts UTF-8 to UTF-16 strings and UTF-16 strings to the device code page, using little-endian
 * byte strings as the form exchanged with the platform converter. The first conversion can take
 * another converter function, with the platform's as default. Failures are thrown as runtime
 * errors, so callers must be ready to catch them.
 */
#include "kxsdk/WideText.h"

#include "kxsdk/KxLog.h"
#include "platform/Platform.h"

#include <cstdint>

namespace kxsdk {

namespace {

bool SystemUtf8ToUtf16(const std::string& utf8, std::string* utf16le)
{
    return platform::ConvertCodePage(utf8, "UTF-8", "UTF-16LE", utf16le);
}

// Strict UTF-8: every sequence complete, no overlong form, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = uint8_t(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // A provisional length; the check below rejects leads for which it would be wrong. The
        // minimum is the smallest value that needs this many bytes.
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const uint32_t minimum = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
        if (lead < 0xC0 || lead >= 0xF8)
            return false;   // a continuation byte, or a lead of a form UTF-8 no longer has
        // Keeps the payload bits of the lead: five for a length of 2, four for 3 and three for 4.
        uint32_t value = lead & (0x7F >> length);
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const uint8_t trail = uint8_t(text[i + k]);
            if ((trail & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (trail & 0x3F);
        }
        // C0 80 decodes to 0, below the minimum of 0x80, and is refused as overlong; E2 82 AC
        // gives 0x20AC and passes.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

}  // namespace

std::u16string Utf8ToWide(const std::string& utf8)
{
    return Utf8ToWide(utf8, &SystemUtf8ToUtf16);
}

std::u16string Utf8ToWide(const std::string& utf8, Utf16Converter convert)
{
    std::string units;
    // The text is examined only after the converter has failed, to tell malformed input from
    // another conversion error in the message.
    if (!convert(utf8, &units))
        throw std::runtime_error(IsValidUtf8(utf8) ? "Error in conversion." : "Invalid UTF-8 sequence.");
    // An odd byte count would make the loop below read past the last unit.
    if (units.size() % 2 != 0)
        throw std::runtime_error("Utf82Unicode Failed!");
    std::u16string wide;
    wide.reserve(units.size() / 2);
    // Going through uint8_t stops a byte of 0x80 or more from being sign-extended over the other
    // half. Characters above U+FFFF stay as two surrogate units.
    for (size_t i = 0; i < units.size(); i += 2)
        wide.push_back(char16_t(uint8_t(units[i]) | (uint8_t(units[i + 1]) << 8)));
    return wide;
}

std::string WideToLocal(const std::u16string& wide)
{
    const std::string codePage = platform::DeviceCodePage();
    KxLog("-----currentLocale %s-----\n", codePage.c_str());
    std::string utf16;
    utf16.reserve(wide.size() * 2);
    // Written low byte first to match the UTF-16LE named in the call below, whatever the host's
    // byte order.
    for (char16_t unit : wide) {
        utf16 += char(unit & 0xFF);
        utf16 += char(unit >> 8);
    }
    std::string local;
    // A character the page cannot hold must not turn the whole text into an empty one.
    if (!platform::ConvertCodePage(utf16, "UTF-16LE", codePage.c_str(), &local))
        throw std::runtime_error("Error in conversion.");
    return local;
}

}  // namespace kxsdk
