#include "PlayClock.h"

#include <algorithm>
#include <cmath>

namespace playsdk {

namespace {
constexpr uint64_t kJumpMs = 5000;  // a larger step in frame time is a new segment, not a wait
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
    }
    lastMedia_ = mediaMs;
    const double scale = std::ldexp(1.0, -level_);
    const auto offset = std::chrono::microseconds(int64_t(double(mediaMs - anchorMedia_) * 1000.0 * scale));
    Clock::time_point when = anchorWall_ + std::chrono::duration_cast<Clock::duration>(offset);
    if (when + std::chrono::seconds(1) < now) {
        // Far behind (a slow machine): start again from here rather than rush.
        anchorMedia_ = mediaMs;
        anchorWall_ = now;
        when = now;
    }
    return when;
}

}  // namespace playsdk
