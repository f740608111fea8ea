#pragma once
// The picture a port showed last, kept as one contiguous I420 block: handed to the display callback,
// drawn again on refresh, and saved by a picture capture from any thread.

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

    // Rows of the kept picture, from the top, handed on as they are copied in.
    using BandSink = std::function<void(const AVFrame& kept, int top, int rows)>;

    // Copies a decoded picture in (converting when it is not 8-bit 4:2:0); `band`, when set, gets the
    // picture band by band while each is still in the cache.
    bool store(const AVFrame* decoded, uint64_t timestampMs, const BandSink& band = {});
    // Runs `use` with the picture under the lock; false when there is none yet.
    bool with(const std::function<void(const AVFrame& picture, const std::vector<uint8_t>& i420)>& use);
    // For the thread that stores pictures: it is the only writer, so it reads without the lock.
    const AVFrame* ownerView() const { return view_; }
    const std::vector<uint8_t>& ownerData() const { return data_; }
    void size(int32_t* width, int32_t* height);
    uint64_t timestampMs();

private:
    std::mutex mutex_;
    std::vector<uint8_t> data_;
    AVFrame* view_;  // points into data_
    uint64_t timestampMs_ = 0;
    bool filled_ = false;
    SwsContext* converter_ = nullptr;
};

}  // namespace playsdk
