#pragma once
// Receives the progress, end and stall events of a playback or download session.

#include <cstdint>

class CPlaybackSession;

class IPlaybackListener {
public:
    static constexpr int32_t kEventProgress = 3;
    static constexpr int32_t kEventStalled = 7;

    virtual ~IPlaybackListener() = default;
    // Called on the session's worker thread or on a thread of the device library.
    virtual void OnPlaybackEvent(int32_t event, CPlaybackSession* session, uint32_t value) = 0;
};
