#include "LastPicture.h"

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace playsdk {

LastPicture::LastPicture() : view_(av_frame_alloc()) {}

LastPicture::~LastPicture() {
    av_frame_free(&view_);
    sws_freeContext(converter_);
}

namespace {
constexpr int kBandRows = 32;  // even, so chroma rows follow
}

bool LastPicture::store(const AVFrame* decoded, uint64_t timestampMs, const BandSink& band) {
    if (!decoded || decoded->width <= 0 || decoded->height <= 0 || !view_) return false;
    const int w = decoded->width, h = decoded->height;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    std::lock_guard<std::mutex> lock(mutex_);
    data_.resize(size_t(w) * size_t(h) + 2 * size_t(cw) * size_t(ch));
    view_->format = AV_PIX_FMT_YUV420P;
    view_->width = w;
    view_->height = h;
    view_->color_range = decoded->color_range;
    view_->data[0] = data_.data();
    view_->data[1] = data_.data() + size_t(w) * size_t(h);
    view_->data[2] = view_->data[1] + size_t(cw) * size_t(ch);
    view_->linesize[0] = w;
    view_->linesize[1] = view_->linesize[2] = cw;
    const AVPixelFormat format = AVPixelFormat(decoded->format);
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        for (int top = 0; top < h; top += kBandRows) {
            const int rows = std::min(kBandRows, h - top);
            av_image_copy_plane(view_->data[0] + ptrdiff_t(top) * w, w,
                                decoded->data[0] + ptrdiff_t(top) * decoded->linesize[0], decoded->linesize[0], w,
                                rows);
            const int chromaTop = top / 2, chromaRows = std::min(kBandRows / 2, ch - chromaTop);
            for (int p = 1; p <= 2; ++p)
                av_image_copy_plane(view_->data[p] + ptrdiff_t(chromaTop) * cw, cw,
                                    decoded->data[p] + ptrdiff_t(chromaTop) * decoded->linesize[p],
                                    decoded->linesize[p], cw, chromaRows);
            if (band) band(*view_, top, rows);
        }
    } else {
        converter_ = sws_getCachedContext(converter_, w, h, format, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr);
        if (!converter_) return false;
        sws_scale(converter_, decoded->data, decoded->linesize, 0, h, view_->data, view_->linesize);
        if (band) band(*view_, 0, h);
    }
    timestampMs_ = timestampMs;
    filled_ = true;
    return true;
}

bool LastPicture::with(const std::function<void(const AVFrame&, const std::vector<uint8_t>&)>& use) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!filled_) return false;
    use(*view_, data_);
    return true;
}

void LastPicture::size(int32_t* width, int32_t* height) {
    std::lock_guard<std::mutex> lock(mutex_);
    *width = filled_ ? view_->width : 0;
    *height = filled_ ? view_->height : 0;
}

uint64_t LastPicture::timestampMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return timestampMs_;
}

}  // namespace playsdk
