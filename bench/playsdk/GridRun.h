#pragma once
// One bench run: N live ports fed in real time, each drawing into its own window of a grid.

#include <cstdint>
#include <vector>

struct GridResult {
    int streams = 0;
    uint64_t fed = 0;
    uint64_t shown = 0;
    double cpuSeconds = 0;
    double cpuPerFrameMs = 0;
    double memoryPerStreamMb = 0;
    double medianLatencyMs = 0;
};

// `clip`: KXFR frames of one stream at `fps`; it loops for `seconds`.
GridResult RunGrid(int streams, const std::vector<std::vector<uint8_t>>& clip, int fps, double seconds);

double ProcessCpuSeconds();
double ResidentMb();
