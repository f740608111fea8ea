// Windows, display regions, colour and picture size.
#include "playapi/PlayCall.h"

extern "C" {

bool PlayApi_InitDDraw(void* window)
{
    // No port is passed, and the window goes as a pointer, whereas StartPlay and ChangeWnd take it
    // as a 64-bit integer.
    return PLAY_ORDINAL(56, false, window);
}

bool PlayApi_SetDisplayCallBack(uint32_t port, PLAYAPI_DisplayCallBack callback, uint64_t user)
{
    // PlayApi_OpenFileEx and PlayApi_OpenStreamEx register through this same ordinal 26, so a
    // change to its arguments must be made there too.
    return PLAY_ORDINAL(26, false, port, callback, user);
}

bool PlayApi_RigisterDrawFun(uint32_t port, PLAYAPI_DrawCallBack callback, uint64_t user)
{
    return PLAY_ORDINAL(67, false, port, callback, user);
}

bool PlayApi_ChangeWnd(uint32_t port, uint64_t window)
{
    return PLAY_ORDINAL(100, false, port, window);
}

bool PlayApi_SetDisplayRegion(uint32_t port, uint32_t region, const PLAYAPI_RECT* rect, uint64_t window,
                              int32_t enable)
{
    // The rectangle is reinterpreted, not copied: a null pointer stays null, and the play library
    // reads the caller's own memory, which must stay valid during the call.
    return PLAY_ORDINAL(61, false, port, region, playapi::AsPlayRect(rect), window, enable);
}

bool PlayApi_RectangleRegion(uint32_t port, const PLAYAPI_RECT* rect)
{
    return PLAY_NAMED(PLAY_SDK_RectangleRegion, false, port, playapi::AsPlayRect(rect));
}

bool PlayApi_SetColor(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                      int32_t hue)
{
    return PLAY_ORDINAL(77, false, port, region, brightness, contrast, saturation, hue);
}

bool PlayApi_GetColor(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast, int32_t* saturation,
                      int32_t* hue)
{
    // The wrapper writes none of the four outputs itself; when the library or ordinal is missing
    // they keep their old contents, so callers must test the result first.
    return PLAY_ORDINAL(78, false, port, region, brightness, contrast, saturation, hue);
}

bool PlayApi_GetPictureSize(uint32_t port, int32_t* width, int32_t* height)
{
    return PLAY_ORDINAL(38, false, port, width, height);
}

}  // extern "C"
