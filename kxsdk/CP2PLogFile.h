#pragma once
// The P2P log text appended to a file in the working directory, kept within a size bound: when the
// file would grow past it, it starts over.

#include <cstddef>
#include <string>

namespace kxsdk {

class CP2PLogFile {
public:
    explicit CP2PLogFile(std::string path, size_t limitBytes = 4 * 1024 * 1024);
    void AppendLine(const std::string& text);

private:
    std::string m_path;
    size_t m_limit;
};

}  // namespace kxsdk
