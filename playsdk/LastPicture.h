#pragma once
// The picture a port showed last: a reference to the decoded picture itself, drawn again on refresh and
// saved by a picture capture from any thread. The display callback gets it where it lies; only a picture
// in another layout than 8-bit 4:2:0 is converted for it.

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
    // The kept picture's 4:2:0 planes, converted when it has another layout (owner thread only).
    bool ownerPlanes(const uint8_t* planes[3], int32_t strides[3]);
    void size(int32_t* width, int32_t* height);
    uint64_t timestampMs();

private:
    std::mutex mutex_;
    AVFrame* kept_;
    uint64_t timestampMs_ = 0;
    bool filled_ = false;
    std::vector<uint8_t> converted_;
    bool convertedMade_ = false;
    SwsContext* converter_ = nullptr;
};

}  // namespace playsdk
