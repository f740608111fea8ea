#include "PlayClock.h"

#include <algorithm>
#include <cmath>

namespace playsdk {

namespace {
constexpr uint64_t kJumpMs = 5000;  // a larger step in frame time is a new segment, not a wait
// Pictures are shown up to this far behind the time line's start, gained a little each picture so that
// no hold is seen. A stream sent in real time then has its next frame waiting when a picture is shown:
// the thread sleeps once a picture instead of twice, and a frame that comes late has room.
constexpr auto kCushion = std::chrono::milliseconds(40);
constexpr auto kCushionStep = std::chrono::milliseconds(2);
}

bool PlayClock::faster() {
    if (level_ >= kMaxLevel) return false;
    setLevel(level_ + 1);
    return true;
}

bool PlayClock::slower() {
    if (level_ <= kMinLevel) return false;
    setLevel(level_ - 1);
    return true;
}

void PlayClock::setLevel(int level) {
    level_ = std::clamp(level, kMinLevel, kMaxLevel);
    anchored_ = false;
}

PlayClock::Clock::time_point PlayClock::due(uint64_t mediaMs) {
    const Clock::time_point now = Clock::now();
    if (!anchored_ || mediaMs < anchorMedia_ || mediaMs > lastMedia_ + kJumpMs) {
        anchored_ = true;
        anchorMedia_ = mediaMs;
        anchorWall_ = now;
        cushion_ = {};
    } else if (mediaMs != lastMedia_ && cushion_ < kCushion) {
        cushion_ += kCushionStep;  // once a picture: a picture's time is asked for again after each wake
        anchorWall_ += kCushionStep;
    }
    lastMedia_ = mediaMs;
    const double scale = std::ldexp(1.0, -level_);
    const auto offset = std::chrono::microseconds(int64_t(double(mediaMs - anchorMedia_) * 1000.0 * scale));
    Clock::time_point when = anchorWall_ + std::chrono::duration_cast<Clock::duration>(offset);
    if (when + std::chrono::seconds(1) < now) {
        // Far behind (a slow machine): start again from here rather than rush.
        anchorMedia_ = mediaMs;
        anchorWall_ = now;
        cushion_ = {};
        when = now;
    }
    return when;
}

}  // namespace playsdk
