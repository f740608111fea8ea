#pragma once
// Cuts a byte stream of concatenated KXFR frames (or 8-byte talk frames), split at any place, into frames.
// Bad data is skipped up to the next frame marker with one diagnostic line per bad stretch.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "MediaFrame.h"

namespace playsdk {

class KxfrParser {
public:
    using FrameSink = std::function<void(MediaFrame&&)>;

    void feed(const uint8_t* data, size_t length, const FrameSink& sink);
    void reset();
    size_t pendingBytes() const { return buffer_.size() - readPos_; }
    uint64_t skippedBytes() const { return skipped_; }

private:
    enum class Step { Frame, NeedMore, Bad };
    Step parseOne(const FrameSink& sink);
    Step parseKxfr(const uint8_t* p, size_t avail, const FrameSink& sink);
    Step parseTalk(const uint8_t* p, size_t avail, const FrameSink& sink);
    void skipToNextMarker();
    void compact();

    std::vector<uint8_t> buffer_;
    size_t readPos_ = 0;
    bool inBadStretch_ = false;
    uint64_t skipped_ = 0;
};

// Maps a KXFR codec number to a codec; None for unknown numbers.
MediaCodec CodecFromKxfr(uint32_t codec);
uint32_t KxfrFromCodec(MediaCodec codec);

}  // namespace playsdk
