/*
 * Fixed layout of a count followed by room for 68 audio formats.
 */
#pragma once
// Talk audio capabilities of a device (configuration command 2).

#include <cstdint>

struct TALK_AUDIO_FORMAT {
    int32_t EncodeType;
    uint32_t BitsPerSample;
    uint32_t SamplesPerSecond;
    uint32_t Reserved;
};
static_assert(sizeof(TALK_AUDIO_FORMAT) == 16, "TALK_AUDIO_FORMAT is 16 bytes");

struct TALK_AUDIO_CAPS {
    int32_t Count;
    TALK_AUDIO_FORMAT Formats[68];
};
// 4 bytes for Count plus 68 * 16 for Formats make 1092.
static_assert(sizeof(TALK_AUDIO_CAPS) == 1092, "TALK_AUDIO_CAPS is 1092 bytes");
