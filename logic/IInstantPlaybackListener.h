#pragma once
// Who a live session tells the position and the end of its instant playback. Called on the
// session's progress thread or on a device library thread.

#include <cstdint>

class IInstantPlaybackListener {
public:
    virtual ~IInstantPlaybackListener() = default;
    // `position` in thousandths of the range, or -1 at its end (then `playTime` is 0).
    virtual void OnInstantProgress(uint32_t deviceId, uint32_t channel, int32_t position, uint32_t playTime) = 0;
};
