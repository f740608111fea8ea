// Scaling decoded pictures into window pixels: every size ratio, and one conversion kept per size.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PictureScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

using playsdk::ColourAdjust;
using playsdk::PictureScaler;

namespace {

// A mid-grey 4:2:0 picture.
struct GreyPicture {
    // Format and size have to be set before av_frame_get_buffer, which works out the planes from
    // them.
    GreyPicture(int width, int height) : frame(av_frame_alloc()) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 0);
        for (int p = 0; p < 3; ++p) {
            // The two colour planes have half the rows, rounded up: a height of 5 gives 3.
            const int rows = p ? (height + 1) / 2 : height;
            // Filled by line size, not width, so the padding at the end of each row is grey too.
            std::fill(frame->data[p], frame->data[p] + ptrdiff_t(rows) * frame->linesize[p], uint8_t(128));
        }
    }
    ~GreyPicture() { av_frame_free(&frame); }
    PictureScaler::Area whole() const { return {0, 0, frame->width, frame->height}; }
    AVFrame* frame;
};

// Pixels with the slack the scaler may use, then a guard it must not touch.
constexpr size_t kGuard = 4096;
// A target buffer filled with 0xAB: the rows at their padded width, then the slack, then the
// guard. A scaler that writes further than the slack changes the guard.
struct Pixels {
    Pixels(int w, int h)
        : width(w), height(h), size(size_t(PictureScaler::paddedWidth(w)) * size_t(h) * 4),
          data(size + PictureScaler::kSlackBytes + kGuard, uint8_t(0xAB)) {}
    bool guardIntact() const {
        return std::all_of(data.end() - long(kGuard), data.end(), [](uint8_t b) { return b == 0xAB; });
    }
    PictureScaler::Target target() {
        // The stride comes from the padded width, while the width given is the real one. The
        // target points into this object's buffer, so the object has to outlive its use.
        return {data.data(), PictureScaler::paddedWidth(width) * 4, width, height, AV_PIX_FMT_BGR0};
    }
    const uint8_t* pixel(int x, int y) const {
        // Must step by the same padded stride as target(), or rows after the first would be read
        // from the wrong place.
        return &data[size_t(y) * size_t(PictureScaler::paddedWidth(width)) * 4 + size_t(x) * 4];
    }
    // The order of these members matters: they are initialised in it, and the length of data is
    // computed from size.
    int width, height;
    size_t size;
    std::vector<uint8_t> data;
};

}  // namespace

TEST(PictureScaler, KeepsOneConversionPerSizeAndColour) {
    GreyPicture picture(1920, 1080);
    struct Case {
        int width, height, builds;
        const char* path;
    };
    const Case cases[] = {
        {320, 180, 1, "shrunk by our own code: the conversion alone"},
        {1280, 720, 2, "resized by libswscale: the resize and the conversion"},
        {320, 135, 2, "an odd number of rows: the last row is converted on its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PictureScaler scaler;
        Pixels cell(c.width, c.height);
        // Of the 99 rounds only the first may build anything, so the count below stays at 1 or 2.
        for (int i = 0; i < 99; ++i) ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), ColourAdjust{}, cell.target()));
        EXPECT_EQ(c.builds, scaler.builds());
    }

    // One scaler for both sizes: 320x180 costs one build, 1280x720 two more and its repeat none,
    // which makes 3.
    PictureScaler scaler;
    Pixels cell(320, 180), bigger(1280, 720);
    ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), ColourAdjust{}, cell.target()));
    ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), ColourAdjust{}, bigger.target()));
    ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), ColourAdjust{}, bigger.target()));
    EXPECT_EQ(3, scaler.builds());

    // The size stays the same, so the resize is kept and only the conversion is built again: 3 + 1
    // = 4, with nothing added by the repeat.
    ColourAdjust brighter;
    brighter.brightness = 90;
    ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), brighter, bigger.target()));
    ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), brighter, bigger.target()));
    EXPECT_EQ(4, scaler.builds());  // colour is the conversion's alone
}

TEST(PictureScaler, ScalesEverySourceToEverySize) {
    struct Size {
        int width, height;
    };
    // Four sources and thirteen targets make 52 pairs, from 3840x2160 shrunk to one pixel up to
    // 2x2 enlarged to 3840x2160, with odd sizes and single rows or columns between.
    const Size sources[] = {{1920, 1080}, {3840, 2160}, {2, 2}, {352, 288}};
    const Size targets[] = {{1, 1}, {2, 2}, {1, 2160}, {3840, 1}, {160, 90}, {240, 100}, {640, 150},
                            {1920, 200}, {548, 308}, {479, 135}, {3, 3}, {1920, 1080}, {3840, 2160}};
    for (const Size& source : sources) {
        GreyPicture picture(source.width, source.height);
        for (const Size& size : targets) {
            SCOPED_TRACE(std::to_string(source.width) + "x" + std::to_string(source.height) + " to " +
                         std::to_string(size.width) + "x" + std::to_string(size.height));
            // New for each pair, so that no conversion kept from an earlier size can hide a
            // failure.
            PictureScaler scaler;
            Pixels out(size.width, size.height);
            ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), ColourAdjust{}, out.target()));
            // Grey all over: the first pixel and the last of the first and the last row.
            for (const uint8_t* p : {out.pixel(0, 0), out.pixel(size.width - 1, 0), out.pixel(size.width - 1, size.height - 1)})
                EXPECT_NEAR(128, p[1], 24);
            // Narrow and odd widths are where a write of several pixels at once would most easily
            // run over the end.
            EXPECT_TRUE(out.guardIntact());
        }
    }
}

// The last of an odd number of rows is converted on its own: it shows the picture's bottom, in its colour.
TEST(PictureScaler, OddLastRowShowsTheBottomOfThePicture) {
    GreyPicture picture(1920, 1080);
    // The bottom tenth blue (Y 41, U 240, V 110), the rest grey.
    for (int y = 972; y < 1080; ++y) std::fill_n(picture.frame->data[0] + ptrdiff_t(y) * picture.frame->linesize[0], 1920, uint8_t(41));
    // The colour planes have half the rows and columns, so luma rows 972 to 1079 are rows 486 to
    // 539 here, 960 samples wide.
    for (int y = 486; y < 540; ++y) {
        std::fill_n(picture.frame->data[1] + ptrdiff_t(y) * picture.frame->linesize[1], 960, uint8_t(240));
        std::fill_n(picture.frame->data[2] + ptrdiff_t(y) * picture.frame->linesize[2], 960, uint8_t(110));
    }
    // At 135 rows each one stands for 8 of the source, so the last covers 1072 to 1079, well
    // inside the blue that starts at 972.
    for (const int height : {135, 271, 1079}) {
        SCOPED_TRACE(height);
        PictureScaler scaler;
        Pixels out(320, height);
        ASSERT_TRUE(scaler.scale(picture.frame, picture.whole(), ColourAdjust{}, out.target()));
        for (const int x : {0, 319}) {
            const uint8_t* bottom = out.pixel(x, height - 1);  // B, G, R
            // In limited range, Y 41 and U 240 put blue at about 29 + 226 = 255, and V 110 puts
            // red at about 29 - 29 = 0, so both limits leave room for rounding.
            EXPECT_GT(bottom[0], 200);
            EXPECT_LT(bottom[2], 40);
            // The top row must still be grey, which shows that the bottom's colour was not spread
            // over the whole picture.
            EXPECT_NEAR(128, out.pixel(x, 0)[0], 24);
            EXPECT_NEAR(128, out.pixel(x, 0)[2], 24);
        }
        EXPECT_TRUE(out.guardIntact());
    }
}
