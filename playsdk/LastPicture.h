#pragma once
// The picture a port showed last: a reference to the decoded picture itself, drawn again on refresh and
// saved by a picture capture from any thread. It is copied only for the display callback, which gets
// one contiguous I420 block.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

namespace playsdk {

class LastPicture {
public:
    LastPicture();
    ~LastPicture();
    LastPicture(const LastPicture&) = delete;
    LastPicture& operator=(const LastPicture&) = delete;

    // Keeps a reference to a decoded picture (the decoder then decodes into other buffers).
    bool store(const AVFrame* decoded, uint64_t timestampMs);
    // Runs `use` with the picture under the lock; false when there is none yet.
    bool with(const std::function<void(const AVFrame& picture)>& use);
    // For the thread that stores pictures: it is the only writer, so it reads without the lock.
    const AVFrame* ownerView() const { return kept_; }
    // The kept picture as one I420 block, made once per picture when asked for (owner thread only).
    const std::vector<uint8_t>& ownerI420();
    void size(int32_t* width, int32_t* height);
    uint64_t timestampMs();

private:
    std::mutex mutex_;
    AVFrame* kept_;
    uint64_t timestampMs_ = 0;
    bool filled_ = false;
    std::vector<uint8_t> i420_;
    bool i420Made_ = false;
    SwsContext* converter_ = nullptr;
};

}  // namespace playsdk
