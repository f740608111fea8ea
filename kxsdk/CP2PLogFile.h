#pragma once
// The P2P log text appended to a file, kept within a size bound: when the file would grow past it,
// it starts over. A relative path names the file in the working directory of the moment it is made.

#include <cstddef>
#include <string>

namespace kxsdk {

class CP2PLogFile {
public:
    explicit CP2PLogFile(const std::string& path, size_t limitBytes = 4 * 1024 * 1024);
    void AppendLine(const std::string& text);

private:
    std::string m_path;
    size_t m_limit;
};

}  // namespace kxsdk
