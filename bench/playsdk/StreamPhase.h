#pragma once
// Cameras are not started together, so their key frames do not fall on one instant. Each stream of a
// bench run starts its clip a share of one key-frame interval after the one before, ports and bare
// decoders alike: key frames spread over the interval instead of arriving all at once.

#include <cstddef>

// The camera-like clip's key-frame interval, in frames.
constexpr int kClipKeyFrameInterval = 50;

// How many frame intervals stream `stream` of `streams` waits before its first frame.
inline size_t StartDelayFrames(int stream, int streams) {
    return streams > 0 ? size_t(stream) * kClipKeyFrameInterval / size_t(streams) : 0;
}
