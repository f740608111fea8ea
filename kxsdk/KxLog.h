#pragma once
// Diagnostic lines of the library, printf style, to the debug output. Never pass a secret.

namespace kxsdk {

void KxLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kxsdk
