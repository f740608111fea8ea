// Sound out, volume and microphone capture.
#include "playapi/PlayCall.h"

extern "C" {

bool PlayApi_PlaySound(uint32_t port)
{
    return PLAY_ORDINAL(16, false, port);
}

bool PlayApi_StopSoundShare(uint32_t port)
{
    return PLAY_ORDINAL(41, false, port);
}

bool PlayApi_StopSound(void)
{
    // Takes no port, so it cannot single one out as PlayApi_StopSoundShare does.
    return PLAY_ORDINAL(15, false);
}

bool PlayApi_SetVolume(uint32_t port, uint32_t volume)
{
    // Only the low 16 bits survive: 65535 passes unchanged, but 65536 becomes 0 and 65537 becomes
    // 1.
    return PLAY_ORDINAL(14, false, port, static_cast<uint16_t>(volume & 0xFFFF));
}

uint32_t PlayApi_GetVolume(uint32_t port)
{
    // Masked to the same 16 bits; 0 may also mean that the library is missing.
    return PLAY_ORDINAL(44, uint32_t(0), port) & 0xFFFFu;
}

bool PlayApi_OpenAudioRecord(PLAYAPI_AudioRecordCallBack callback, uint32_t bitsPerSample,
                             uint32_t samplesPerSecond, uint32_t length, int32_t, uint64_t user)
{
    // The reserved argument is dropped, so the user value follows the length directly.
    return PLAY_ORDINAL(88, false, callback, bitsPerSample, samplesPerSecond, length, user);
}

bool PlayApi_CloseAudioRecord(void)
{
    return PLAY_ORDINAL(89, false);
}

}  // extern "C"
