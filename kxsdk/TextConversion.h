#pragma once
// Texts between the client (UTF-8) and the devices (the device code page, a double-byte page).
// Both write at most targetSize bytes, always terminated; the usual sizes are noted per routine.

#include <cstddef>

namespace kxsdk {

// Device text to UTF-8. A full conversion needs twice the source length plus 2 bytes; a text that
// does not fit is cut after its last whole character.
void AnsiToUtf8(const char* source, char* target, size_t targetSize);
// UTF-8 to device text, ended by two zero bytes. A full conversion needs the source length plus 2 bytes.
// A character the device page cannot hold becomes '?'.
void Utf8ToAnsi(const char* source, char* target, size_t targetSize);
// True when the `length` bytes are UTF-8 and the device code page holds every character of them.
bool DevicePageHolds(const char* source, size_t length);

}  // namespace kxsdk
