#pragma once
// The 32-byte KXFR frame header (little-endian on the wire) and the 8-byte talk frame header.

#include <cstddef>
#include <cstdint>

namespace playsdk {

#pragma pack(push, 1)
struct KxfrHeader {
    uint8_t magic[4];       // "KXFR"
    uint16_t version;       // 1
    uint16_t headerSize;    // 32; later versions may grow it
    uint32_t codec;         // KxfrCodec
    uint32_t frameKind;     // KxfrFrameKind
    uint64_t timestampMs;   // ms since 1970-01-01 UTC
    uint32_t payloadLength;
    uint16_t width;
    uint16_t height;
};

// What version 2 frames carry after the 32 bytes: the cipher of the payload (0 none) and the frame's IV.
struct KxfrCipherHeader {
    uint32_t cipher;
    uint32_t reserved;  // 0
    uint8_t iv[8];
};

// Talk audio block as the client frames it: 00 00 01 F0, codec byte, 02, little-endian length.
struct TalkHeader {
    uint8_t marker[4];
    uint8_t codec;
    uint8_t kind;
    uint16_t payloadLength;
};
#pragma pack(pop)

static_assert(sizeof(KxfrHeader) == 32, "KXFR header is 32 bytes");
static_assert(offsetof(KxfrHeader, version) == 4, "version at 4");
static_assert(offsetof(KxfrHeader, headerSize) == 6, "header size at 6");
static_assert(offsetof(KxfrHeader, codec) == 8, "codec at 8");
static_assert(offsetof(KxfrHeader, frameKind) == 12, "frame kind at 12");
static_assert(offsetof(KxfrHeader, timestampMs) == 16, "timestamp at 16");
static_assert(offsetof(KxfrHeader, payloadLength) == 24, "payload length at 24");
static_assert(offsetof(KxfrHeader, width) == 28, "width at 28");
static_assert(offsetof(KxfrHeader, height) == 30, "height at 30");
static_assert(sizeof(KxfrCipherHeader) == 16, "cipher header is 16 bytes");
static_assert(offsetof(KxfrCipherHeader, iv) == 8, "IV at 40 of the frame");
static_assert(sizeof(TalkHeader) == 8, "talk header is 8 bytes");
static_assert(offsetof(TalkHeader, codec) == 4, "talk codec at 4");
static_assert(offsetof(TalkHeader, payloadLength) == 6, "talk length at 6");

enum KxfrCodec : uint32_t { kCodecH264 = 1, kCodecH265 = 2, kCodecAlaw = 16, kCodecMulaw = 17 };
enum KxfrFrameKind : uint32_t { kFrameKey = 1, kFrameVideo = 2, kFrameAudio = 3 };

// Talk codec bytes.
enum TalkCodec : uint8_t { kTalkPcm8 = 7, kTalkMulaw = 10, kTalkPcm16 = 12, kTalkAlaw = 14 };

constexpr uint8_t kKxfrMagic[4] = {0x4B, 0x58, 0x46, 0x52};
constexpr uint8_t kTalkMarker[4] = {0x00, 0x00, 0x01, 0xF0};
constexpr uint32_t kKxfrHeaderSize = 32;
constexpr uint16_t kKxfrCipherVersion = 2;
constexpr uint32_t kKxfrCipherHeaderSize = kKxfrHeaderSize + sizeof(KxfrCipherHeader);
constexpr uint32_t kKxfrMaxPayload = 8u * 1024 * 1024;

}  // namespace playsdk
