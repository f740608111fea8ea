#pragma once
// Scales a decoded picture (or a part of it) to a size and turns it into pixels, into a caller's buffer.
// 4:2:0 pictures are scaled in YUV first (shrunk by our own code to half or less, else by libswscale),
// then converted at the target's size (libswscale's fast paths, much cheaper than one scaling colour
// conversion); the whole picture goes through at once, as steep downscaling needs all its rows together. Conversions are kept while source, size, layout and colour
// stay the same.

#include <cstddef>
#include <cstdint>

#include "ColourAdjust.h"
#include "PictureShrinker.h"

struct AVFrame;
struct SwsContext;

namespace playsdk {

class PictureScaler {
public:
    // The part of the picture scaled, in picture pixels.
    struct Area {
        int left, top, width, height;
    };
    // Bytes past the end of a destination that libswscale may write to (it stores in whole vectors).
    static constexpr size_t kSlackBytes = 256;
    // libswscale's unscaled YUV-to-RGB converters leave the last width % 8 pixels of each row unwritten:
    // conversions run over whole groups of 8 columns, into rows at least this wide.
    static int paddedWidth(int width) { return (width + 7) & ~7; }
    // A destination of one packed plane with rows of paddedWidth(width) pixels, followed by kSlackBytes of
    // its own.
    struct Target {
        uint8_t* pixels;
        int stride;
        int width, height;
        int format;  // an AVPixelFormat
    };

    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    bool scale(const AVFrame* picture, const Area& area, const ColourAdjust& colour, const Target& target);
    // How often a conversion had to be built: once per change of source, size, layout or colour.
    int builds() const { return builds_; }

private:
    struct Key {
        int srcWidth = 0, srcHeight = 0, srcFormat = -1, fullRange = 0;
        int dstWidth = 0, dstHeight = 0, dstFormat = -1;
        ColourAdjust colour;
        bool operator==(const Key& o) const;
    };
    struct Conversion {
        SwsContext* context = nullptr;
        Key key;
    };
    // The conversion for `key`, built only when it differs from the one kept.
    SwsContext* prepare(Conversion& conversion, const Key& key);
    bool prepareResized(int width, int height, int format);
    // Into the resized picture: shrunk by half or more in both directions, or resized by libswscale.
    void shrink(const uint8_t* const planes[4], const int strides[4], const Area& area);
    bool resize(const uint8_t* const planes[4], const int strides[4], const Key& key);
    bool convert(const uint8_t* const planes[4], const int strides[4], Key key, const Target& target);

    Conversion resize_;   // YUV to YUV at the target's size
    Conversion convert_;  // to the target's pixels
    Conversion lastRow_;  // the last of an odd number of rows
    PictureShrinker shrinker_;
    AVFrame* resized_ = nullptr;
    int builds_ = 0;
};

}  // namespace playsdk
