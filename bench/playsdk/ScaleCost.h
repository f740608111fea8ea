#pragma once
// What showing a picture costs beside decoding it: the clip's pictures, decoded once, scaled into
// grid-cell window images as a port draws them, CPU per picture against decoding CPU per picture.

#include <cstdint>
#include <vector>

struct ScaleCost {
    int cellWidth = 0, cellHeight = 0;
    double decodeMsPerPicture = 0;
    double scaleMsPerPicture = 0;
};

// `clip`: KXFR frames of one stream; one figure per grid of n x n cells over `screenWidth` x `screenHeight`.
std::vector<ScaleCost> MeasureScaleCost(const std::vector<std::vector<uint8_t>>& clip, const std::vector<int>& grids,
                                        int screenWidth, int screenHeight, int rounds);
