#pragma once
// Channel names on their way to the device: UTF-8 to 16-bit wide text, then to the device code page.

#include <stdexcept>
#include <string>

namespace kxsdk {

// Throws std::runtime_error with "Invalid UTF-8 sequence." for text that is not UTF-8.
std::u16string Utf8ToWide(const std::string& utf8);
// To the 8-bit code page the devices use (on this platform the device code page stands for the
// user's default locale of the original system).
std::string WideToLocal(const std::u16string& wide);

}  // namespace kxsdk
