#pragma once
// Channel names on their way to the device: UTF-8 to 16-bit wide text, then to the device code page.

#include <stdexcept>
#include <string>

namespace kxsdk {

// UTF-8 to UTF-16LE bytes; false when the conversion fails.
using Utf16Converter = bool (*)(const std::string& utf8, std::string* utf16le);

// Throws std::runtime_error: "Invalid UTF-8 sequence." for text that is not UTF-8, "Error in
// conversion." when the converter fails on valid text, "Utf82Unicode Failed!" for a result that is
// not whole 16-bit units.
std::u16string Utf8ToWide(const std::string& utf8);
std::u16string Utf8ToWide(const std::string& utf8, Utf16Converter convert);
// To the 8-bit code page the devices use (on this platform the device code page stands for the
// user's default locale of the original system). Throws std::runtime_error "Error in conversion."
// for a character that page cannot hold (an emoji; a letter outside the page).
std::string WideToLocal(const std::u16string& wide);

}  // namespace kxsdk
