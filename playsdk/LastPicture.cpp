/*
 * One AVFrame holds a counted reference to the latest picture: store() swaps it under the mutex,
 * and with(), size() and timestampMs() read under the same mutex. ownerPlanes() takes no lock, so
 * it must run on the thread that calls store(). Its converted copy is made on the first request
 * after a store and reused until the next one.
 */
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
    // Unreferencing kept_ below would drop the very picture passed in. The earlier timestamp
    // stays.
    if (decoded == kept_) return true;  // drawn again
    std::lock_guard<std::mutex> lock(mutex_);
    av_frame_unref(kept_);
    if (av_frame_ref(kept_, decoded) < 0) {
        // The old picture is already released, so readers must find none.
        filled_ = false;
        return false;
    }
    timestampMs_ = timestampMs;
    filled_ = true;
    convertedMade_ = false;
    return true;
}

bool LastPicture::ownerPlanes(const uint8_t* planes[3], int32_t strides[3]) {
    if (!filled_) return false;
    const AVPixelFormat format = AVPixelFormat(kept_->format);
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        for (int i = 0; i < 3; ++i) {
            planes[i] = kept_->data[i];
            strides[i] = kept_->linesize[i];
        }
        return true;
    }
    const int w = kept_->width, h = kept_->height;
    uint8_t* converted[4];
    int convertedStrides[4];
    if (!convertedMade_) {
        converted_.resize(size_t(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, w, h, 1)));
        converter_ = sws_getCachedContext(converter_, w, h, format, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr);
        if (!converter_) return false;
    }
    // Needed on cached calls too, as the plane pointers are locals. Alignment 1 packs the rows:
    // 6x4 gives strides 6, 3, 3 and 24 + 6 + 6 = 36 bytes.
    av_image_fill_arrays(converted, convertedStrides, converted_.data(), AV_PIX_FMT_YUV420P, w, h, 1);
    if (!convertedMade_) sws_scale(converter_, kept_->data, kept_->linesize, 0, h, converted, convertedStrides);
    convertedMade_ = true;
    for (int i = 0; i < 3; ++i) {
        planes[i] = converted[i];
        strides[i] = convertedStrides[i];
    }
    return true;
}

bool LastPicture::with(const std::function<void(const AVFrame&)>& use) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!filled_) return false;
    // The mutex is not recursive: a callback that calls size() or timestampMs() would deadlock.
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
