#pragma once
// The recording of a port. An AVI or MP4 file holds one kind of picture: when the stream changes
// codec or picture size at a key frame, the file is left as it is and the pictures from that key
// frame on are held until the caller starts the next file, which begins with them. Thread-safe.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "MediaFrame.h"
#include "Recorder.h"

namespace playsdk {

class RecordingChain {
public:
    // Pictures held for a next file beyond this many bytes are lost (and the stop says so).
    static constexpr size_t kHeldLimit = 64u << 20;

    ~RecordingChain();
    // Moves the recording into `next`: the file written so far is completed, the held pictures begin `next`.
    void start(std::unique_ptr<Recorder> next);
    // Completes the file; false when it was not whole, or pictures waited for a file that never came.
    bool stop();
    void write(const MediaFrame& frame);
    // Pictures waiting for the next file.
    size_t heldPictures() const;

private:
    void writeOrHold(const MediaFrame& frame);

    mutable std::mutex mutex_;
    std::unique_ptr<Recorder> recorder_;
    std::deque<MediaFrame> held_;
    size_t heldBytes_ = 0;
    bool heldLost_ = false;
    MediaCodec sound_ = MediaCodec::None;   // of the sound recorded, which the next file carries on
};

}  // namespace playsdk
