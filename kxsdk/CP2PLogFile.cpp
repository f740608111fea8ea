#include "kxsdk/CP2PLogFile.h"

#include "platform/Platform.h"

#include <cstdio>
#include <sys/stat.h>

namespace kxsdk {

// Fixed now: a relative name must not follow later changes of the working directory.
CP2PLogFile::CP2PLogFile(const std::string& path, size_t limitBytes)
    : m_path(platform::AbsolutePath(path)), m_limit(limitBytes)
{
}

void CP2PLogFile::AppendLine(const std::string& text)
{
    struct stat status {};
    const bool full = stat(m_path.c_str(), &status) == 0 && size_t(status.st_size) + text.size() + 1 > m_limit;
    std::FILE* file = std::fopen(m_path.c_str(), full ? "w" : "a");
    if (!file) {
        std::puts("cannot open file");
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

}  // namespace kxsdk
