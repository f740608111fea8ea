#pragma once
// The live state of one device channel, six 32-bit fields copied whole.

#include <cstdint>

struct LIVE_STREAM_ENTRY {
    int32_t OpenFlag = 0;
    int32_t Stream = 0;
    int32_t ScreenMask = 0;    // bit (n - 1) for every live screen n showing the channel
    int32_t LiveFlag = 1;
    int32_t RequestValue = 0;  // the value at offset 76 of the message that opened the stream
    int32_t SixthValue = 1;
};
static_assert(sizeof(LIVE_STREAM_ENTRY) == 24, "LIVE_STREAM_ENTRY is six 32-bit fields");
