#pragma once
// Numbers of the backup files: the leading decimal integer of the text; no number, or no text, is 0.

#include <climits>
#include <cstdlib>

namespace XmlNumber {

inline int Parse(const char* text)
{
    if (!text)
        return 0;
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace XmlNumber
