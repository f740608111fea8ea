#pragma once
// Scales a decoded picture (or a part of it) to a size and turns it into pixels in one pass, into a
// caller's buffer. The conversion is kept while source, size, pixel layout and colour stay the same.

#include <cstddef>
#include <cstdint>

#include "ColourAdjust.h"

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
    // A destination of one packed plane, followed by kSlackBytes of its own.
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
    // How often the conversion had to be built: once per change of source, size, layout or colour.
    int builds() const { return builds_; }

private:
    struct Key {
        int srcWidth = 0, srcHeight = 0, srcFormat = -1, fullRange = 0;
        int dstWidth = 0, dstHeight = 0, dstFormat = -1;
        ColourAdjust colour;
        bool operator==(const Key& o) const;
    };
    bool prepare(const Key& key);

    SwsContext* context_ = nullptr;
    Key key_;
    int builds_ = 0;
};

}  // namespace playsdk
