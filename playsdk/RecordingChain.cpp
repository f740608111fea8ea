/*
 * Passes frames to the current recorder and holds those it cannot take until start brings the next
 * one. mutex_ guards this state; writeOrHold relies on its callers holding it.
 */
#include "RecordingChain.h"

namespace playsdk {

RecordingChain::~RecordingChain() { stop(); }

void RecordingChain::start(std::unique_ptr<Recorder> next) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (recorder_) recorder_->finish();
    recorder_ = std::move(next);
    if (sound_ != MediaCodec::None && recorder_) recorder_->expectSound(sound_);
    // Taken out first, as writeOrHold holds back whatever comes while held_ is not empty; frames
    // that do not fit the new recorder are held again.
    std::deque<MediaFrame> held;
    held.swap(held_);
    heldBytes_ = 0;
    for (const MediaFrame& frame : held) writeOrHold(frame);
}

bool RecordingChain::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!recorder_) return false;
    const bool whole = recorder_->finish() && held_.empty() && !heldLost_;
    recorder_.reset();
    held_.clear();
    heldBytes_ = 0;
    heldLost_ = false;
    sound_ = MediaCodec::None;
    return whole;
}

void RecordingChain::write(const MediaFrame& frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (recorder_) writeOrHold(frame);
}

void RecordingChain::writeOrHold(const MediaFrame& frame) {
    // Once one frame is held, later ones queue behind it, which keeps their order.
    if (held_.empty() && recorder_->fits(frame)) {
        if (frame.isAudio()) sound_ = frame.codec;
        recorder_->write(frame);
        return;
    }
    // Over the limit the frame is dropped, and stop will report false.
    if (heldBytes_ + frame.payload.size() > kHeldLimit) {
        heldLost_ = true;
        return;
    }
    heldBytes_ += frame.payload.size();
    held_.push_back(frame);
}

size_t RecordingChain::heldPictures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t pictures = 0;
    for (const MediaFrame& frame : held_) pictures += frame.isVideo() ? 1 : 0;
    return pictures;
}

}  // namespace playsdk
