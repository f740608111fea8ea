// Shrinking 4:2:0 planes by half or more: every target pixel shows the part of the picture it stands
// for, the vector and the plain code agree, and nothing is written past a row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PictureShrinker.h"

using playsdk::PictureShrinker;

namespace {

constexpr uint8_t kUntouched = 0xA5;

// One plane in a buffer of its own, rows padded past the width.
struct PlaneBuffer {
    PlaneBuffer(int w, int h, int padding) : width(w), height(h), stride(w + padding), data(size_t(stride) * size_t(h), kUntouched) {}
    uint8_t& at(int x, int y) { return data[size_t(y) * size_t(stride) + size_t(x)]; }
    PictureShrinker::Plane plane() const { return {data.data(), stride, width, height}; }
    PictureShrinker::Output output() { return {data.data(), stride, width, height}; }
    int width, height, stride;
    std::vector<uint8_t> data;
};

// Luma rises from left to right, chroma from top to bottom (blue) and from left to right (red).
uint8_t LumaAt(double x, int width) { return uint8_t(std::lround(16 + 219 * x / std::max(1, width - 1))); }
uint8_t BlueAt(double y, int height) { return uint8_t(std::lround(16 + 224 * y / std::max(1, height - 1))); }

struct Shrunk {
    PlaneBuffer planes[3];
};

Shrunk ShrinkGradient(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    const int cw = (sourceWidth + 1) / 2, ch = (sourceHeight + 1) / 2;
    PlaneBuffer source[3] = {{sourceWidth, sourceHeight, 64}, {cw, ch, 32}, {cw, ch, 32}};
    for (int y = 0; y < sourceHeight; ++y)
        for (int x = 0; x < sourceWidth; ++x) source[0].at(x, y) = LumaAt(x, sourceWidth);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            source[1].at(x, y) = BlueAt(y, ch);
            source[2].at(x, y) = LumaAt(x, cw);
        }
    const int tcw = (targetWidth + 1) / 2, tch = (targetHeight + 1) / 2;
    Shrunk out{{{targetWidth, targetHeight, 24}, {tcw, tch, 24}, {tcw, tch, 24}}};
    const PictureShrinker::Plane in[3] = {source[0].plane(), source[1].plane(), source[2].plane()};
    const PictureShrinker::Output to[3] = {out.planes[0].output(), out.planes[1].output(), out.planes[2].output()};
    PictureShrinker().shrink(in, to);
    return out;
}

// Where the centre of target pixel `t` of `target` lies among `source` pixels.
double CentreOf(int t, int source, int target) { return (t + 0.5) * source / target - 0.5; }

}  // namespace

TEST(PictureShrinker, EveryTargetPixelShowsWhatItStandsFor) {
    struct Size {
        int width, height;
    };
    const struct {
        Size source, target;
    } cases[] = {
        {{1920, 1080}, {960, 540}},  // pair averages only
        {{1920, 1080}, {480, 270}},
        {{1920, 1080}, {640, 360}},  // a last step of 1.5
        {{1920, 1080}, {548, 308}},  // a grid cell of no round size
        {{1920, 1080}, {479, 135}},  // odd sizes
        {{3840, 2160}, {274, 154}},
        {{1920, 1080}, {1, 1}},
        {{2, 2}, {1, 1}},           // chroma one pixel wide
        {{6, 4}, {3, 2}},
        {{352, 288}, {17, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source.width) + "x" + std::to_string(c.source.height) + " to " +
                     std::to_string(c.target.width) + "x" + std::to_string(c.target.height));
        Shrunk out = ShrinkGradient(c.source.width, c.source.height, c.target.width, c.target.height);
        const int cw = (c.source.width + 1) / 2, ch = (c.source.height + 1) / 2;
        const int tcw = out.planes[1].width, tch = out.planes[1].height;
        // A pixel stands for a span of source pixels: its value lies within the span's values (give or
        // take the rounding of the averages and of the expected value).
        constexpr double kRounding = 2;
        const double lumaSpan = double(c.source.width) / c.target.width, chromaSpanX = double(cw) / tcw,
                     chromaSpanY = double(ch) / tch;
        for (int y = 0; y < c.target.height; ++y)
            for (int x = 0; x < c.target.width; ++x) {
                const double centre = CentreOf(x, c.source.width, c.target.width);
                ASSERT_NEAR(LumaAt(centre, c.source.width), out.planes[0].at(x, y), kRounding +
                            219.0 * lumaSpan / 2 / std::max(1, c.source.width - 1))
                    << "luma at " << x << "," << y;
            }
        for (int y = 0; y < tch; ++y)
            for (int x = 0; x < tcw; ++x) {
                ASSERT_NEAR(BlueAt(CentreOf(y, ch, tch), ch), out.planes[1].at(x, y), kRounding +
                            224.0 * chromaSpanY / 2 / std::max(1, ch - 1))
                    << "blue at " << x << "," << y;
                ASSERT_NEAR(LumaAt(CentreOf(x, cw, tcw), cw), out.planes[2].at(x, y), kRounding +
                            219.0 * chromaSpanX / 2 / std::max(1, cw - 1))
                    << "red at " << x << "," << y;
            }
        // Nothing past a row's width.
        for (PlaneBuffer& plane : out.planes)
            for (int y = 0; y < plane.height; ++y)
                for (int x = plane.width; x < plane.stride; ++x) ASSERT_EQ(kUntouched, plane.at(x, y)) << x << "," << y;
    }
}

TEST(PictureShrinker, HalvingInVectorsMatchesOnePixelAtATime) {
    std::vector<uint8_t> in(4 * 77);
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i * 37 + (i >> 3) * 11);
    for (const bool roundUp : {true, false})
        for (int count : {1, 15, 16, 17, 33, 50, 77}) {  // 50: 32 and 16 at once, then one by one
            std::vector<uint8_t> out(size_t(count) + 16, kUntouched);
            PictureShrinker::halveRow(in.data(), out.data(), count, roundUp);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ((in[size_t(2 * i)] + in[size_t(2 * i + 1)] + (roundUp ? 1 : 0)) / 2, out[size_t(i)])
                    << count << " at " << i << (roundUp ? " rounded up" : " rounded down");
            EXPECT_EQ(kUntouched, out[size_t(count)]);

            // Two halvings at once are the same as one after the other.
            std::vector<uint8_t> half(size_t(2 * count)), quarter(size_t(count) + 16, kUntouched);
            PictureShrinker::halveRow(in.data(), half.data(), 2 * count, roundUp);
            PictureShrinker::halveRow(half.data(), out.data(), count, !roundUp);
            PictureShrinker::quarterRow(in.data(), quarter.data(), count, roundUp);
            for (int i = 0; i < count; ++i) ASSERT_EQ(out[size_t(i)], quarter[size_t(i)]) << count << " at " << i;
            EXPECT_EQ(kUntouched, quarter[size_t(count)]);
        }
}
