// Stream ports: open, feed, buffers, close.
#include "playapi/PlayCall.h"

extern "C" {

bool PlayApi_SetStreamOpenMode(uint32_t port, uint32_t mode)
{
    return PLAY_ORDINAL(33, false, port, mode);
}

bool PlayApi_OpenStream(uint32_t port, const void* header, uint32_t headerLength, uint32_t bufferSize)
{
    return PLAY_ORDINAL(17, false, port, header, headerLength, bufferSize);
}

bool PlayApi_CloseStream(uint32_t port)
{
    return PLAY_ORDINAL(19, false, port);
}

bool PlayApi_InputData(uint32_t port, const void* data, uint32_t length, int32_t)
{
    // The fourth argument is ignored; data and length pass on unchecked, and false means that the
    // call failed or could not be made.
    return PLAY_ORDINAL(18, false, port, data, length);
}

bool PlayApi_SetDisplayBuf(uint32_t port, uint32_t number)
{
    return PLAY_ORDINAL(50, false, port, number);
}

uint32_t PlayApi_GetBufferValue(uint32_t port, uint32_t bufferKind)
{
    // A 0 is ambiguous: it can be a real value or the neutral result of a missing library.
    return PLAY_ORDINAL(71, uint32_t(0), port, bufferKind);
}

uint32_t PlayApi_GetSourceBufferRemain(uint32_t port)
{
    return PLAY_ORDINAL(46, uint32_t(0), port);
}

bool PlayApi_ResetBuffer(uint32_t port, uint32_t bufferKind)
{
    // PlayApi_SetPlayPos uses this ordinal too, for kinds 1 to 4, when given a negative position.
    return PLAY_ORDINAL(70, false, port, bufferKind);
}

bool PlayApi_ResetSourceBuffer(uint32_t port)
{
    return PLAY_ORDINAL(47, false, port);
}

bool PlayApi_OpenStreamEx(uint32_t port, uint32_t bufferSize, uint32_t streamMode,
                          PLAYAPI_DisplayCallBack displayCallback, int32_t setCallback, uint64_t user)
{
    // The caller supplies no header here, so one zero byte stands in, giving the open a non-null
    // pointer and a length of 1.
    const uint8_t header[1] = {0};
    if (!PLAY_ORDINAL(17, false, port, header, uint32_t(sizeof header), bufferSize))
        return false;
    // Runs only on an opened stream. The mode comes first, and its failure skips the callback;
    // with setCallback 0 the mode alone decides, and an earlier callback is left as it was.
    const bool ready = PLAY_ORDINAL(33, false, port, streamMode) &&
                       (setCallback == 0 || PLAY_ORDINAL(26, false, port, displayCallback, user));
    // Closing here keeps the port from staying open after a false result.
    if (!ready)
        PLAY_ORDINAL(19, false, port);
    return ready;
}

}  // extern "C"
