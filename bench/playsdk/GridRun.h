#pragma once
// One bench run: N live ports fed in real time, each drawing into its own grid-cell window, and beside
// them, at the same time, M paced bare decoders of the same clip; each stream starts at its own phase
// of the clip's key-frame interval and is fed the same number of frames.

#include <cstdint>
#include <vector>

struct GridResult {
    int streams = 0;           // ports
    uint64_t fed = 0;
    uint64_t shown = 0;        // pictures drawn (the draw callback)
    uint64_t dropped = 0;      // fed and never drawn
    double libraryCpuSeconds = 0;  // this process less the bare decoders
    double xServerCpuSeconds = 0;
    double memoryPerStreamMb = 0;
    // Input to drawn, over every picture drawn: the median, the 90th percentile and the worst.
    double medianLatencyMs = 0;
    double p90LatencyMs = 0;
    double maxLatencyMs = 0;
    int bare = 0;
    uint64_t bareDecoded = 0;
    uint64_t bareLate = 0;
    double bareCpuSeconds = 0;
};

// The bench's own connection to the X server, open for the whole program: a server left without
// clients between runs would start afresh and refuse connections meanwhile. Null without a display.
struct _XDisplay* BenchDisplay();

// The cells of a grid of `streams` windows tiled over the screen: columns, and each cell's size.
struct GridCells {
    int columns = 0, width = 0, height = 0;
};
GridCells CellsOf(struct _XDisplay* display, int streams);

// `clip`: KXFR frames of one stream at `fps`; it loops for `seconds`.
GridResult RunGrid(int streams, int bare, const std::vector<std::vector<uint8_t>>& clip, int fps, double seconds);
