#pragma once
// Forwarding of one export to one call of the play library. The call's type comes from the play library's
// own declarations, so a wrong argument list does not compile. A missing library or call gives the neutral
// result, and nothing thrown leaves the wrapper.

#include "playapi/KX_PlayApiSdk.h"
#include "playapi/PlayLibrary.h"
#include "playsdk/PlaySdkModule.h"

#include <type_traits>

namespace playapi {

template <typename Result, typename Body>
Result NoThrow(Result neutral, Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return neutral;
    }
}

template <typename Function, typename Result, typename... Args>
Result CallOrdinal(int ordinal, Result neutral, Args... args) noexcept
{
    return NoThrow(neutral, [&]() -> Result {
        const auto function = reinterpret_cast<Function>(PlayLibrary::Instance().Ordinal(ordinal));
        return function ? static_cast<Result>(function(args...)) : neutral;
    });
}

template <typename Function, typename Result, typename... Args>
Result CallNamed(const char* name, Result neutral, Args... args) noexcept
{
    return NoThrow(neutral, [&]() -> Result {
        const auto function = reinterpret_cast<Function>(PlayLibrary::Instance().Named(name));
        return function ? static_cast<Result>(function(args...)) : neutral;
    });
}

// The exported callback types are the play library's.
static_assert(std::is_same<PLAYAPI_DisplayCallBack, PLAY_DisplayCallBack>::value, "display callback");
static_assert(PLAYAPI_BUF_VIDEO_DROPPED == PLAY_BUF_VIDEO_DROPPED, "buffer kind of the left-out pictures");
static_assert(std::is_same<PLAYAPI_FileEndCallBack, PLAY_FileEndCallBack>::value, "file-end callback");
static_assert(std::is_same<PLAYAPI_FileRefCallBack, PLAY_FileRefCallBack>::value, "file-index callback");
static_assert(std::is_same<PLAYAPI_DrawCallBack, PLAY_DrawCallBack>::value, "draw callback");
static_assert(std::is_same<PLAYAPI_AudioRecordCallBack, PLAY_AudioRecordCallBack>::value, "audio callback");
static_assert(std::is_same<PLAYAPI_DecodePasswordCallBack, PLAY_DecodePasswordCallBack>::value, "password callback");
static_assert(PLAYAPI_PASSWORD_NONE == PLAY_PASSWORD_NONE && PLAYAPI_PASSWORD_WRONG == PLAY_PASSWORD_WRONG,
              "password callback values");
static_assert(sizeof(PLAYAPI_RECT) == sizeof(PLAY_RECT), "rectangles");

inline const PLAY_RECT* AsPlayRect(const PLAYAPI_RECT* rect)
{
    return reinterpret_cast<const PLAY_RECT*>(rect);
}

}  // namespace playapi

// PLAY_ORDINAL(n, neutral, args...): call ordinal n with the types the play library declares for it.
#define PLAY_ORDINAL(n, ...) ::playapi::CallOrdinal<decltype(&::Ordinal_##n)>(n, __VA_ARGS__)
// PLAY_NAMED(name, neutral, args...): call a named function of the play library.
#define PLAY_NAMED(name, ...) ::playapi::CallNamed<decltype(&::name)>(#name, __VA_ARGS__)
