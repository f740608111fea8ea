#pragma once
// The share-th value of a bench's samples (0.5 the median, 0.99 the 99th percentile, 1 the worst); 0 without samples.

#include <algorithm>
#include <vector>

inline double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}
