/*
 * Turns raw input into parsed frames and hands them out in arrival order. input() feeds the
 * parser, whose frames pass `admit` and then push(); pop() and the clearing methods take them out
 * again. Whatever changes frames_ must also adjust the byte and picture counts, because input()
 * measures the free room by them. While waitKey_ is set, push() turns video away until a key frame
 * comes, but still queues sound.
 */
#include "StreamQueue.h"

#include <algorithm>

namespace playsdk {

bool StreamQueue::input(const uint8_t* data, size_t length, bool realtime,
                        const std::function<bool(MediaFrame&)>& admit) {
    bool accepted = true;
    // An empty buffer takes input of any length, or a piece larger than the capacity could never
    // enter. With a capacity of 1000 and 900 held, 100 more bytes fit and 101 do not.
    if (bytes() > 0 && bytes() + length > capacity_) {
        if (!realtime) return false;
        dropped_ += videoFrames_;
        clearAll();  // the parser keeps its partial frame: framing stays intact
        waitKey_ = true;
        // The new data is still parsed below; for live input, false only tells that waiting frames
        // were dropped.
        accepted = false;
    }
    parser_.feed(data, length, [this, &admit](MediaFrame&& frame) {
        if (admit && !admit(frame)) return;
        push(std::move(frame));
    });
    return accepted;
}

void StreamQueue::push(MediaFrame&& frame) {
    if (frame.isVideo()) {
        if (waitKey_ && !frame.key) {
            ++dropped_;
            return;
        }
        waitKey_ = false;
        // Counted before the move below, after which the payload's size can no longer be relied
        // on.
        videoBytes_ += frame.payload.size();
        ++videoFrames_;
    } else {
        audioBytes_ += frame.payload.size();
    }
    frames_.push_back(std::move(frame));
}

bool StreamQueue::pop(MediaFrame* frame) {
    if (frames_.empty()) return false;
    *frame = std::move(frames_.front());
    frames_.pop_front();
    if (frame->isVideo()) {
        videoBytes_ -= frame->payload.size();
        --videoFrames_;
    } else {
        audioBytes_ -= frame->payload.size();
    }
    return true;
}

void StreamQueue::clearVideo() {
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(), [](const MediaFrame& f) { return f.isVideo(); }),
                  frames_.end());
    videoBytes_ = 0;
    videoFrames_ = 0;
    waitKey_ = true;  // what follows must start at a key frame
}

void StreamQueue::clearAudio() {
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(), [](const MediaFrame& f) { return f.isAudio(); }),
                  frames_.end());
    audioBytes_ = 0;
}

void StreamQueue::resetInput() {
    clearAll();
    parser_.reset();
    waitKey_ = true;
}

size_t StreamQueue::skipToNewestKey() {
    const auto newest = std::find_if(frames_.rbegin(), frames_.rend(),
                                     [](const MediaFrame& f) { return f.isVideo() && f.key; });
    if (newest == frames_.rend()) return 0;
    // base() lies one past the element a reverse iterator names, so one step back is the key frame
    // itself.
    const auto keep = newest.base() - 1;
    size_t skipped = 0;
    for (auto it = frames_.begin(); it != keep; ++it) {
        if (it->isVideo()) {
            videoBytes_ -= it->payload.size();
            --videoFrames_;
            ++skipped;
        } else {
            audioBytes_ -= it->payload.size();
        }
    }
    frames_.erase(frames_.begin(), keep);
    dropped_ += skipped;
    return skipped;
}

void StreamQueue::clearAll() {
    frames_.clear();
    videoBytes_ = audioBytes_ = videoFrames_ = 0;
}

}  // namespace playsdk
