// Play control: start, stop, speed, pause, steps, position, frame time.
#include "playapi/FrameTime.h"
#include "playapi/PlayCall.h"

namespace {
// The four buffer kinds a negative position empties, in this order.
constexpr uint32_t kBufferKinds[] = {1, 2, 3, 4};
}

extern "C" {

bool PlayApi_StartPlay(uint32_t port, uint64_t window)
{
    return PLAY_ORDINAL(3, false, port, window);
}

bool PlayApi_StopPlay(uint32_t port)
{
    return PLAY_ORDINAL(4, false, port);
}

bool PlayApi_PlayFast(uint32_t port)
{
    return PLAY_ORDINAL(6, false, port);
}

bool PlayApi_PlaySlow(uint32_t port)
{
    return PLAY_ORDINAL(7, false, port);
}

bool PlayApi_PlayPause(uint32_t port, uint32_t pause)
{
    return PLAY_ORDINAL(5, false, port, static_cast<uint8_t>(pause & 0xFF));
}

bool PlayApi_PlayOneByOneForhead(uint32_t port)
{
    return PLAY_ORDINAL(8, false, port);
}

bool PlayApi_PlayOneByOneBack(uint32_t port)
{
    return PLAY_ORDINAL(9, false, port);
}

float PlayApi_GetPlayPos(uint32_t port)
{
    return PLAY_ORDINAL(11, 0.0f, port);
}

bool PlayApi_SetPlayPos(uint32_t port, float position)
{
    if (position < 0.0f) {   // not true for NaN, which goes on to the library like any position
        if (!playapi::PlayLibrary::Instance().IsLoaded())
            return false;
        for (const uint32_t kind : kBufferKinds)
            PLAY_ORDINAL(70, false, port, kind);
        return true;
    }
    return PLAY_ORDINAL(10, false, port, position);
}

bool PlayApi_RefreshPlay(uint32_t port)
{
    return PLAY_ORDINAL(36, false, port);
}

bool PlayApi_QueryInfo(uint32_t port, int32_t kind, PLAYAPI_FRAME_TIME* record, int32_t)
{
    if (kind != PLAYAPI_QUERY_FRAME_TIME || !record)
        return false;
    const uint64_t frameTime = PLAY_ORDINAL(95, uint64_t(0), port);
    if (frameTime == 0)
        return false;   // no picture shown yet: nothing to report
    return playapi::FrameTime::Split(static_cast<uint32_t>(frameTime & 0xFFFFFFFFu), record);
}

}  // extern "C"
