#pragma once
// The 32-byte header in front of every KXFR media frame (little-endian on the wire).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KxFrameHeader {
    char magic[4];            // "KXFR"
    uint16_t version;         // 1 (2: enciphered, below)
    uint16_t headerSize;      // 32 (48 enciphered)
    uint32_t codec;           // 1 H.264, 2 H.265, 16 G.711 A-law, 17 G.711 mu-law
    uint32_t kind;            // 1 video key frame, 2 video other frame, 3 audio
    uint64_t timestampMs;     // since 1970-01-01 00:00 UTC
    uint32_t payloadLength;
    uint16_t width;           // 0 for audio
    uint16_t height;          // 0 for audio
};

static_assert(sizeof(KxFrameHeader) == 32, "KXFR header is 32 bytes");
static_assert(offsetof(KxFrameHeader, version) == 4 && offsetof(KxFrameHeader, headerSize) == 6, "KXFR layout");
static_assert(offsetof(KxFrameHeader, codec) == 8 && offsetof(KxFrameHeader, kind) == 12, "KXFR layout");
static_assert(offsetof(KxFrameHeader, timestampMs) == 16 && offsetof(KxFrameHeader, payloadLength) == 24, "KXFR layout");
static_assert(offsetof(KxFrameHeader, width) == 28 && offsetof(KxFrameHeader, height) == 30, "KXFR layout");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the header is copied as is on a little-endian host");

// An enciphered frame is version 2 with 16 more header bytes: the payload's cipher and the frame's IV.
struct KxFrameCipherHeader {
    uint32_t cipher;          // 1 AES-128-CTR, key from SHA-256 of the stream password
    uint32_t reserved;        // 0
    uint8_t iv[8];
};
#pragma pack(pop)
static_assert(sizeof(KxFrameCipherHeader) == 16 && offsetof(KxFrameCipherHeader, iv) == 8, "KXFR cipher layout");

constexpr uint16_t kKxFrameVersion = 1;
constexpr uint16_t kKxFrameCipherVersion = 2;
constexpr uint32_t kKxFrameMaxPayload = 8u * 1024 * 1024;
