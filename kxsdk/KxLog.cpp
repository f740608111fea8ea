/*
 * Formats a printf-style line into a 512-byte stack buffer, cutting text beyond 511 characters,
 * and passes it to the platform's debug output.
 */
#include "kxsdk/KxLog.h"

#include "platform/Platform.h"

#include <cstdarg>
#include <cstdio>

namespace kxsdk {

void KxLog(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    platform::OutputDebugString(line);
}

}  // namespace kxsdk
