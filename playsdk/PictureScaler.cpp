#include "PictureScaler.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace playsdk {

namespace {
// Plane pointers that start at the area's top-left corner.
bool PointPlanesAt(const AVFrame* picture, const PictureScaler::Area& area, const uint8_t* planes[4],
                   int strides[4]) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    if (!desc) return false;
    for (int i = 0; i < 4 && picture->data[i]; ++i) {
        const bool chroma = (i == 1 || i == 2);
        const int x = chroma ? area.left >> desc->log2_chroma_w : area.left;
        const int y = chroma ? area.top >> desc->log2_chroma_h : area.top;
        int pixelBytes = 1;
        for (int c = 0; c < desc->nb_components; ++c)
            if (desc->comp[c].plane == i) {
                pixelBytes = std::max(1, int(desc->comp[c].step));
                break;
            }
        planes[i] = picture->data[i] + ptrdiff_t(y) * picture->linesize[i] + ptrdiff_t(x) * pixelBytes;
        strides[i] = picture->linesize[i];
    }
    return true;
}

// Turns every chroma sample (U, V) of a 4:2:0 picture by `degrees` around the grey point.
void TurnHue(AVFrame* picture, double degrees) {
    const double radians = degrees * M_PI / 180.0;
    const int c = int(std::lround(std::cos(radians) * 4096)), s = int(std::lround(std::sin(radians) * 4096));
    const int width = (picture->width + 1) / 2, height = (picture->height + 1) / 2;
    for (int y = 0; y < height; ++y) {
        uint8_t* u = picture->data[1] + ptrdiff_t(y) * picture->linesize[1];
        uint8_t* v = picture->data[2] + ptrdiff_t(y) * picture->linesize[2];
        for (int x = 0; x < width; ++x) {
            const int du = u[x] - 128, dv = v[x] - 128;
            u[x] = uint8_t(std::clamp(128 + ((du * c - dv * s + 2048) >> 12), 0, 255));
            v[x] = uint8_t(std::clamp(128 + ((du * s + dv * c + 2048) >> 12), 0, 255));
        }
    }
}
}  // namespace

bool PictureScaler::Key::operator==(const Key& o) const {
    return srcWidth == o.srcWidth && srcHeight == o.srcHeight && srcFormat == o.srcFormat &&
           fullRange == o.fullRange && dstWidth == o.dstWidth && dstHeight == o.dstHeight &&
           dstFormat == o.dstFormat && colour == o.colour;
}

PictureScaler::~PictureScaler() {
    sws_freeContext(resize_.context);
    sws_freeContext(convert_.context);
    sws_freeContext(lastRow_.context);
    av_frame_free(&resized_);
}

SwsContext* PictureScaler::prepare(Conversion& conversion, const Key& key) {
    // Compared by what was asked, not by what libswscale made of it (it keeps BGR0 as BGRA, for one).
    if (conversion.context && key == conversion.key) return conversion.context;
    sws_freeContext(conversion.context);
    conversion.context = sws_getContext(key.srcWidth, key.srcHeight, AVPixelFormat(key.srcFormat), key.dstWidth,
                                        key.dstHeight, AVPixelFormat(key.dstFormat), SWS_FAST_BILINEAR, nullptr,
                                        nullptr, nullptr);
    ++builds_;
    if (!conversion.context) return nullptr;
    conversion.key = key;
    if (!key.colour.neutral() || key.fullRange) {
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(conversion.context, coefficients, key.fullRange, coefficients, 1,
                                 (key.colour.brightness - 64) * 1024, key.colour.contrast * 65536 / 64,
                                 key.colour.saturation * 65536 / 64);
    }
    return conversion.context;
}

bool PictureScaler::prepareResized(int width, int height, int format) {
    if (resized_ && resized_->width == width && resized_->height == height && resized_->format == format) return true;
    av_frame_free(&resized_);
    resized_ = av_frame_alloc();
    if (!resized_) return false;
    resized_->format = format;
    resized_->width = width;
    resized_->height = height;
    if (av_frame_get_buffer(resized_, 0) < 0) {
        av_frame_free(&resized_);
        return false;
    }
    // Columns past the width are converted too (and never shown): give them defined values.
    for (int i = 0; i < 3; ++i) {
        const int rows = i ? (height + 1) / 2 : height;
        std::fill(resized_->data[i], resized_->data[i] + ptrdiff_t(rows) * resized_->linesize[i], uint8_t(128));
    }
    return true;
}

void PictureScaler::shrink(const uint8_t* const planes[4], const int strides[4], const Area& area) {
    const int chromaWidth = (area.width + 1) / 2, chromaHeight = (area.height + 1) / 2;
    PictureShrinker::Plane source[3];
    PictureShrinker::Output target[3];
    for (int i = 0; i < 3; ++i) {
        source[i] = {planes[i], strides[i], i ? chromaWidth : area.width, i ? chromaHeight : area.height};
        target[i] = {resized_->data[i], resized_->linesize[i], i ? (resized_->width + 1) / 2 : resized_->width,
                     i ? (resized_->height + 1) / 2 : resized_->height};
    }
    shrinker_.shrink(source, target);
}

bool PictureScaler::resize(const uint8_t* const planes[4], const int strides[4], const Key& key) {
    // Scaled down to half the height or less, only every k-th row is read (chroma rows follow):
    // the resize then filters far fewer rows.
    const int step = std::max(1, key.srcHeight / key.dstHeight);
    int steppedStrides[4];
    for (int i = 0; i < 4; ++i) steppedStrides[i] = strides[i] * step;
    Key resize = key;
    resize.srcHeight = key.srcHeight / step;
    resize.dstFormat = key.srcFormat;
    SwsContext* resizer = prepare(resize_, resize);
    if (!resizer) return false;
    return sws_scale(resizer, planes, steppedStrides, 0, resize.srcHeight, resized_->data, resized_->linesize) > 0;
}

bool PictureScaler::scale(const AVFrame* picture, const Area& area, const ColourAdjust& colour, const Target& target) {
    if (!picture || area.width <= 0 || area.height <= 0 || target.width <= 0 || target.height <= 0) return false;
    const uint8_t* planes[4] = {};
    int strides[4] = {};
    if (!PointPlanesAt(picture, area, planes, strides)) return false;
    Key key;
    key.srcWidth = area.width;
    key.srcHeight = area.height;
    key.srcFormat = picture->format;
    key.fullRange = picture->color_range == AVCOL_RANGE_JPEG || picture->format == AV_PIX_FMT_YUVJ420P;
    key.dstWidth = target.width;
    key.dstHeight = target.height;
    key.dstFormat = target.format;
    const bool planar420 = picture->format == AV_PIX_FMT_YUV420P || picture->format == AV_PIX_FMT_YUVJ420P;
    const bool sameSize = area.width == target.width && area.height == target.height;
    // A picture of the target's size converts straight from its own planes only in whole groups of 8
    // columns; otherwise it goes through the buffer whose padding is ours. So does a hue turned: the
    // decoder's own planes stay as decoded.
    if (planar420 && (!sameSize || target.width % 8 != 0 || colour.turnsHue())) {
        if (!prepareResized(target.width, target.height, picture->format)) return false;
        if (PictureShrinker::handles(area.width, area.height, target.width, target.height))
            shrink(planes, strides, area);
        else if (!resize(planes, strides, key))
            return false;
        if (colour.turnsHue()) TurnHue(resized_, colour.hueDegrees());
        for (int i = 0; i < 4; ++i) {
            planes[i] = resized_->data[i];
            strides[i] = resized_->linesize[i];
        }
        key.srcWidth = key.dstWidth = paddedWidth(target.width);
        key.srcHeight = target.height;
    }
    key.colour = colour;
    return convert(planes, strides, key, target);
}

bool PictureScaler::convert(const uint8_t* const planes[4], const int strides[4], Key key, const Target& target) {
    uint8_t* dst[4] = {target.pixels, nullptr, nullptr, nullptr};
    const int dstStride[4] = {target.stride, 0, 0, 0};
    const int rows = key.srcHeight;
    // libswscale's vector code turns 4:2:0 into pixels only over an even number of rows (an odd
    // number costs five times as much): an odd last row goes on its own. 4:2:0 keys come here
    // already at the target's size.
    const bool planar420 = key.srcFormat == AV_PIX_FMT_YUV420P || key.srcFormat == AV_PIX_FMT_YUVJ420P;
    const bool lastRowAlone = planar420 && rows > 1 && rows % 2 == 1;
    if (lastRowAlone) key.srcHeight = key.dstHeight = rows - 1;
    SwsContext* converter = prepare(convert_, key);
    if (!converter || sws_scale(converter, planes, strides, 0, key.srcHeight, dst, dstStride) <= 0) return false;
    if (!lastRowAlone) return true;
    key.srcHeight = key.dstHeight = 1;
    SwsContext* lastRow = prepare(lastRow_, key);
    if (!lastRow) return false;
    const int last = rows - 1;  // even: its chroma row is last / 2
    const uint8_t* rowPlanes[4] = {planes[0] + ptrdiff_t(last) * strides[0], planes[1] + ptrdiff_t(last / 2) * strides[1],
                                   planes[2] + ptrdiff_t(last / 2) * strides[2], nullptr};
    dst[0] = target.pixels + ptrdiff_t(last) * target.stride;
    return sws_scale(lastRow, rowPlanes, strides, 0, 1, dst, dstStride) > 0;
}

}  // namespace playsdk
