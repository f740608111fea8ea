#include "LastPicture.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace playsdk {

LastPicture::LastPicture() : kept_(av_frame_alloc()) {}

LastPicture::~LastPicture() {
    av_frame_free(&kept_);
    sws_freeContext(converter_);
}

bool LastPicture::store(const AVFrame* decoded, uint64_t timestampMs) {
    if (!decoded || decoded->width <= 0 || decoded->height <= 0 || !kept_) return false;
    if (decoded == kept_) return true;  // drawn again
    std::lock_guard<std::mutex> lock(mutex_);
    av_frame_unref(kept_);
    if (av_frame_ref(kept_, decoded) < 0) {
        filled_ = false;
        return false;
    }
    timestampMs_ = timestampMs;
    filled_ = true;
    i420Made_ = false;
    return true;
}

const std::vector<uint8_t>& LastPicture::ownerI420() {
    if (i420Made_ || !filled_) return i420_;
    const int w = kept_->width, h = kept_->height;
    i420_.resize(size_t(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, w, h, 1)));
    const AVPixelFormat format = AVPixelFormat(kept_->format);
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        av_image_copy_to_buffer(i420_.data(), int(i420_.size()), kept_->data, kept_->linesize, AV_PIX_FMT_YUV420P, w,
                                h, 1);
    } else {
        // Other layouts are converted.
        uint8_t* planes[4];
        int strides[4];
        av_image_fill_arrays(planes, strides, i420_.data(), AV_PIX_FMT_YUV420P, w, h, 1);
        converter_ = sws_getCachedContext(converter_, w, h, format, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr);
        if (!converter_) {
            i420_.clear();
            return i420_;
        }
        sws_scale(converter_, kept_->data, kept_->linesize, 0, h, planes, strides);
    }
    i420Made_ = true;
    return i420_;
}

bool LastPicture::with(const std::function<void(const AVFrame&)>& use) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!filled_) return false;
    use(*kept_);
    return true;
}

void LastPicture::size(int32_t* width, int32_t* height) {
    std::lock_guard<std::mutex> lock(mutex_);
    *width = filled_ ? kept_->width : 0;
    *height = filled_ ? kept_->height : 0;
}

uint64_t LastPicture::timestampMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return timestampMs_;
}

}  // namespace playsdk
