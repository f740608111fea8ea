#pragma once
// Files of the source tree a test reads (golden files, samples); ctest gives the tree in RURIVI_SOURCE.

#include <cstdlib>
#include <string>

inline std::string SourceFile(const std::string& relative)
{
    const char* source = std::getenv("RURIVI_SOURCE");
    return std::string(source ? source : ".") + "/" + relative;
}
