// Analysis overlays, codec query and the calls the wrapper answers itself.
#include "playapi/PlayCall.h"

extern "C" {

bool PlayApi_SetPEARule(uint32_t port, uint8_t enable, const void* block1, uint32_t size1, const void* block2,
                        int32_t size2, const void* block3, int32_t size3)
{
    // The macro turns the function's identifier into the lookup string, so its spelling must match
    // the play library's export exactly; a mismatch in the library shows up only as false.
    return PLAY_NAMED(PLAY_SDK_SetPEARule, false, port, enable, block1, size1, block2, size2, block3, size3);
}

bool PlayApi_SetAnalysiLine(uint32_t port, uint8_t enable, uint32_t value1, uint32_t value2, const void* block1,
                            int32_t size1, const void* block2, int32_t size2)
{
    return PLAY_NAMED(PLAY_SDK_SetAnalysiLine, false, port, enable, value1, value2, block1, size1, block2, size2);
}

bool PlayApi_SetHum(uint32_t port, uint8_t flag, const void* record, uint32_t length)
{
    return PLAY_NAMED(PLAY_SDK_SetHum, false, port, flag, record, length);
}

bool PlayApi_NOPlay(uint32_t, uint32_t value)
{
    // The port stops here: only the value is forwarded, so the call cannot be aimed at one port.
    return PLAY_NAMED(PLAY_SDK_NOPlay, false, value);
}

bool PlayApi_GetH265(uint32_t port)
{
    // False also stands for a missing library or function, so it is not a sure answer about the
    // stream.
    return PLAY_NAMED(PLAY_SDK_GetH265, false, port);
}

// No call in the play library: accepted and answered 0.
bool PlayApi_SetParam(uint32_t, uint32_t, void*)
{
    return false;
}

bool PlayApi_SetNeedDecodePasswordCallbackFun(uint32_t port, void* callback, void* user)
{
    // The untyped pointer must really have the PLAY_DecodePasswordCallBack form, since the cast
    // switches off type checking; the user pointer travels as a 64-bit integer.
    return PLAY_NAMED(PLAY_SDK_SetDecodePasswordCallBack, false, port,
                      reinterpret_cast<PLAY_DecodePasswordCallBack>(callback), reinterpret_cast<uint64_t>(user));
}

bool PlayApi_SetDecodeKey(uint32_t port, const char* password, uint32_t length)
{
    return PLAY_NAMED(PLAY_SDK_SetDecodeKey, false, port, password, length);
}

}  // extern "C"
