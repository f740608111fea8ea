#pragma once
// Shrinks a 4:2:0 picture (or a part of it) to at most half its width and height, into 4:2:0 planes.
// Each target row comes from the source row nearest its centre; along the row, pixels are averaged in
// pairs (in vector registers) as long as the row stays at least as wide as the target, and a last step
// of less than two takes the mean of the two pixels beside each target pixel's centre. That looks as
// good as libswscale's fast bilinear at such ratios, at a fraction of its cost (most of the cost of
// drawing many small grid cells). Column tables are kept while sizes stay.

#include <array>
#include <cstdint>
#include <vector>

namespace playsdk {

class PictureShrinker {
public:
    // One plane: its first pixel and stride, and its size in pixels.
    struct Plane {
        const uint8_t* pixels;
        int stride;
        int width, height;
    };
    struct Output {
        uint8_t* pixels;
        int stride;
        int width, height;
    };

    // Whether a `width` x `height` area is shrunk here to `targetWidth` x `targetHeight`.
    static bool handles(int width, int height, int targetWidth, int targetHeight) {
        return targetWidth > 0 && targetHeight > 0 && width >= 2 * targetWidth && height >= 2 * targetHeight;
    }

    // `source` and `target` hold the luma plane and the two chroma planes.
    void shrink(const Plane source[3], const Output target[3]);

    // out[i] = mean of in[2i] and in[2i + 1], rounded up or down, for i < count.
    static void halveRow(const uint8_t* in, uint8_t* out, int count, bool roundUp);
    // Two halvings at once, the second rounded the other way: out[i] stands for in[4i] to in[4i + 3].
    static void quarterRow(const uint8_t* in, uint8_t* out, int count, bool roundUp);

private:
    // How a row of one plane goes from the source's width to the target's.
    struct RowPlan {
        int sourceWidth = 0, targetWidth = 0;
        int halvings = 0;           // pair averages, each to half the width
        int halvedWidth = 0;        // the width after them, from targetWidth up to twice that
        std::vector<int32_t> left;  // the last step: the first of the two pixels of each target column
        // The last step eight columns at a time: where each chunk starts, and its pixels from there.
        std::vector<int32_t> chunkBases;
        std::vector<std::array<uint8_t, 16>> chunkMasks;
    };
    static void plan(RowPlan& row, int sourceWidth, int targetWidth);
    void shrinkRow(const uint8_t* in, uint8_t* out, const RowPlan& row);
    void shrinkPlane(const Plane& source, const Output& target, const RowPlan& row);

    RowPlan rows_[2];  // luma, chroma
    std::vector<uint8_t> halved_[2];  // rows between the steps, used in turn
};

}  // namespace playsdk
