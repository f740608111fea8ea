#pragma once
// Window layouts in raster lines: x is the row direction, y the column direction.

#include <cstring>
#include <vector>

struct SplitWndRect {
    int x1 = 0;   // top row line
    int y1 = 0;   // left column line
    int x2 = 0;   // bottom row line
    int y2 = 0;   // right column line
    bool operator==(const SplitWndRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

struct SplitLayout {
    int row = 0;
    int col = 0;
    int count = 0;
    std::vector<SplitWndRect> wnds;
    bool operator==(const SplitLayout& o) const
    {
        return row == o.row && col == o.col && count == o.count && wnds == o.wnds;
    }
};

constexpr int kMaxRaster = 8;
constexpr int kMarkSize = 18;

// Vertices at (even, even), edge midpoints at one odd index; cell centres are never read.
struct SplitMarkGrid {
    int rows = 0;
    int cols = 0;
    int marks[kMarkSize][kMarkSize];
    SplitMarkGrid() { std::memset(marks, 0, sizeof(marks)); }
};
