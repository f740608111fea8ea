#pragma once
// Paces pictures by their frame times at the chosen speed (1/16 .. 16 times).

#include <chrono>
#include <cstdint>

namespace playsdk {

class PlayClock {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMinLevel = -4;
    static constexpr int kMaxLevel = 4;

    // Speed level: 0 normal, each step up doubles, each step down halves.
    bool faster();
    bool slower();
    int level() const { return level_; }
    void setLevel(int level);
    // The next picture starts a new time line (after a pause, seek or jump in the stream).
    void reanchor() { anchored_ = false; }
    // When the picture of this frame time is due.
    Clock::time_point due(uint64_t mediaMs);

private:
    int level_ = 0;
    bool anchored_ = false;
    uint64_t anchorMedia_ = 0;
    uint64_t lastMedia_ = 0;
    Clock::time_point anchorWall_{};
    Clock::duration cushion_{};  // how far the anchor was moved on since it was set
};

}  // namespace playsdk
