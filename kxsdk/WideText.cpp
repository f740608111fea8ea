#include "kxsdk/WideText.h"

#include "kxsdk/KxLog.h"
#include "platform/Platform.h"

namespace kxsdk {

std::u16string Utf8ToWide(const std::string& utf8)
{
    std::string units;
    if (!platform::ConvertCodePage(utf8, "UTF-8", "UTF-16LE", &units)) {
        if (!utf8.empty())
            throw std::runtime_error("Invalid UTF-8 sequence.");
    }
    if (units.size() % 2 != 0)
        throw std::runtime_error("Utf82Unicode Failed!");
    std::u16string wide;
    wide.reserve(units.size() / 2);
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
    for (char16_t unit : wide) {
        utf16 += char(unit & 0xFF);
        utf16 += char(unit >> 8);
    }
    std::string local;
    if (!platform::ConvertCodePage(utf16, "UTF-16LE", codePage.c_str(), &local))
        return std::string();
    return local;
}

}  // namespace kxsdk
