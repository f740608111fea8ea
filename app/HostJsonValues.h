#pragma once
// Numbers of the host's JSON commands, read without trusting their range.

#include <cmath>
#include <limits>

#include <QJsonValue>

namespace HostJson {

// An integral number that fits an int; anything else (a fraction, a text, a missing key, a value
// out of range) gives 0.
inline int Integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

// A number truncated toward zero and held to the int range; not a number gives 0.
inline int Truncated(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number))
        return 0;
    if (number <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (number >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

}  // namespace HostJson
