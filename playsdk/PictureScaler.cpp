#include "PictureScaler.h"

#include <algorithm>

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
}  // namespace

bool PictureScaler::Key::operator==(const Key& o) const {
    return srcWidth == o.srcWidth && srcHeight == o.srcHeight && srcFormat == o.srcFormat &&
           fullRange == o.fullRange && dstWidth == o.dstWidth && dstHeight == o.dstHeight &&
           dstFormat == o.dstFormat && colour == o.colour;
}

PictureScaler::~PictureScaler() {
    sws_freeContext(resize_.context);
    sws_freeContext(convert_.context);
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
    // columns; otherwise it goes through the buffer whose padding is ours.
    if (planar420 && (!sameSize || target.width % 8 != 0)) {
        // Scaled down to half the height or less, only every k-th row is read (chroma rows follow):
        // the resize then filters far fewer rows, most of the cost of small grid cells.
        const int step = std::max(1, area.height / target.height);
        for (int i = 0; i < 3; ++i) strides[i] *= step;
        key.srcHeight = area.height / step;
        Key resize = key;
        resize.dstFormat = picture->format;
        SwsContext* resizer = prepare(resize_, resize);
        if (!resizer || !prepareResized(target.width, target.height, picture->format)) return false;
        sws_scale(resizer, planes, strides, 0, key.srcHeight, resized_->data, resized_->linesize);
        for (int i = 0; i < 4; ++i) {
            planes[i] = resized_->data[i];
            strides[i] = resized_->linesize[i];
        }
        key.srcWidth = key.dstWidth = paddedWidth(target.width);
        key.srcHeight = target.height;
    }
    key.colour = colour;
    SwsContext* converter = prepare(convert_, key);
    if (!converter) return false;
    uint8_t* dst[4] = {target.pixels, nullptr, nullptr, nullptr};
    const int dstStride[4] = {target.stride, 0, 0, 0};
    return sws_scale(converter, planes, strides, 0, key.srcHeight, dst, dstStride) > 0;
}

}  // namespace playsdk
