/*
 * Writes a message to stderr as a whole line, under a lock so that threads' messages don't mix.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <mutex>

namespace platform {

void OutputDebugString(const std::string& text)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
}

}  // namespace platform
