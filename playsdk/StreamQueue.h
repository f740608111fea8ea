#pragma once
// The source buffer of a stream port: parsed frames waiting to be decoded, bounded in bytes.
// Not locked: its session guards it.

#include <cstdint>
#include <deque>
#include <functional>

#include "KxfrParser.h"
#include "MediaFrame.h"

namespace playsdk {

class StreamQueue {
public:
    explicit StreamQueue(size_t capacityBytes) : capacity_(capacityBytes) {}

    // Live data: a full buffer is emptied and filling starts again at the next key frame.
    // Playback data: input that does not fit is refused whole (false) and may be offered again.
    // `admit` sees every frame first and may change it; a frame it refuses is not queued.
    bool input(const uint8_t* data, size_t length, bool realtime, const std::function<bool(MediaFrame&)>& admit);
    bool pop(MediaFrame* frame);
    void clearVideo();
    void clearAudio();
    void clearAll();
    // Also drops a frame cut in half: the next input starts afresh at a frame marker.
    void resetInput();
    // Drops everything before the newest key frame waiting; the video frames dropped (0 when the first
    // waiting video frame is that key frame, or none waits).
    size_t skipToNewestKey();

    size_t videoBytes() const { return videoBytes_; }
    size_t audioBytes() const { return audioBytes_; }
    size_t videoFrames() const { return videoFrames_; }
    size_t bytes() const { return videoBytes_ + audioBytes_ + parser_.pendingBytes(); }
    uint64_t droppedFrames() const { return dropped_; }

private:
    void push(MediaFrame&& frame);

    size_t capacity_;
    KxfrParser parser_;
    std::deque<MediaFrame> frames_;
    size_t videoBytes_ = 0;
    size_t audioBytes_ = 0;
    size_t videoFrames_ = 0;
    bool waitKey_ = false;
    uint64_t dropped_ = 0;
};

}  // namespace playsdk
