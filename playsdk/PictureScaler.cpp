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

PictureScaler::~PictureScaler() { sws_freeContext(context_); }

bool PictureScaler::prepare(const Key& key) {
    // Compared by what was asked, not by what libswscale made of it (it keeps BGR0 as BGRA, for one).
    if (context_ && key == key_) return true;
    sws_freeContext(context_);
    context_ = sws_getContext(key.srcWidth, key.srcHeight, AVPixelFormat(key.srcFormat), key.dstWidth, key.dstHeight,
                              AVPixelFormat(key.dstFormat), SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    ++builds_;
    if (!context_) return false;
    key_ = key;
    if (!key.colour.neutral() || key.fullRange) {
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(context_, coefficients, key.fullRange, coefficients, 1,
                                 (key.colour.brightness - 64) * 1024, key.colour.contrast * 65536 / 64,
                                 key.colour.saturation * 65536 / 64);
    }
    return true;
}

bool PictureScaler::scale(const AVFrame* picture, const Area& area, const ColourAdjust& colour, const Target& target) {
    if (!picture || area.width <= 0 || area.height <= 0 || target.width <= 0 || target.height <= 0) return false;
    Key key;
    key.srcWidth = area.width;
    key.srcHeight = area.height;
    key.srcFormat = picture->format;
    key.fullRange = picture->color_range == AVCOL_RANGE_JPEG || picture->format == AV_PIX_FMT_YUVJ420P;
    key.dstWidth = target.width;
    key.dstHeight = target.height;
    key.dstFormat = target.format;
    key.colour = colour;
    if (!prepare(key)) return false;
    const uint8_t* planes[4] = {};
    int strides[4] = {};
    if (!PointPlanesAt(picture, area, planes, strides)) return false;
    uint8_t* dst[4] = {target.pixels, nullptr, nullptr, nullptr};
    const int dstStride[4] = {target.stride, 0, 0, 0};
    // The whole area in one slice: libswscale needs enough rows together for steep downscaling.
    return sws_scale(context_, planes, strides, 0, area.height, dst, dstStride) > 0;
}

}  // namespace playsdk
