/*
 * Assembles KXFR frames in one contiguous buffer: header, cipher extension if there is one, then
 * payload. PackEnciphered has to run the cipher before it builds the header, because the header
 * states the enciphered length. Both methods return an empty vector when they refuse the input, so
 * callers must check for that.
 */
#include "CKxFrameWriter.h"

#include <cstring>

#include "KxFrameHeader.h"
#include "KxfrCipher.h"

namespace {
// Describes a plain frame; PackEnciphered overwrites the version and header size afterwards.
// `length` counts the payload bytes as stored in the frame.
KxFrameHeader HeaderOf(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width, uint16_t height,
                       uint32_t length)
{
    KxFrameHeader header;
    std::memcpy(header.magic, "KXFR", 4);
    header.version = kKxFrameVersion;
    header.headerSize = sizeof(KxFrameHeader);
    header.codec = codec;
    header.kind = kind;
    header.timestampMs = timestampMs;
    header.payloadLength = length;
    header.width = width;
    header.height = height;
    return header;
}
}  // namespace

std::vector<uint8_t> CKxFrameWriter::Pack(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width,
                                          uint16_t height, const uint8_t* payload, uint32_t length)
{
    // A null payload is accepted with length 0 and gives a frame of just the header.
    if (length > kKxFrameMaxPayload || (length > 0 && !payload))
        return {};
    const KxFrameHeader header = HeaderOf(codec, kind, timestampMs, width, height, length);
    std::vector<uint8_t> frame(sizeof header + length);
    std::memcpy(frame.data(), &header, sizeof header);
    if (length > 0)
        std::memcpy(frame.data() + sizeof header, payload, length);
    return frame;
}

std::vector<uint8_t> CKxFrameWriter::PackEnciphered(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width,
                                                    uint16_t height, const uint8_t* payload, uint32_t length,
                                                    playsdk::KxfrCipher& cipher, uint64_t iv)
{
    // Leaves room for kCheckBytes under the payload limit. The subtraction is on the constant
    // side, so a huge `length` cannot wrap around.
    if (length > kKxFrameMaxPayload - playsdk::KxfrCipher::kCheckBytes || (length > 0 && !payload))
        return {};
    KxFrameCipherHeader extension{};
    extension.cipher = playsdk::KxfrCipher::kAesCtrSha256;
    // The iv travels in the frame in host byte order. In counter mode an iv must not repeat under
    // the same key, so the caller has to vary it from frame to frame.
    std::memcpy(extension.iv, &iv, sizeof extension.iv);
    const std::vector<uint8_t> enciphered = cipher.encipher(extension.iv, payload, length);
    if (enciphered.empty())
        return {};
    KxFrameHeader header =
        HeaderOf(codec, kind, timestampMs, width, height, static_cast<uint32_t>(enciphered.size()));
    header.version = kKxFrameCipherVersion;
    // Covers both headers, so the payload starts at headerSize in either version.
    header.headerSize = sizeof(KxFrameHeader) + sizeof(KxFrameCipherHeader);
    std::vector<uint8_t> frame(header.headerSize + enciphered.size());
    std::memcpy(frame.data(), &header, sizeof header);
    std::memcpy(frame.data() + sizeof header, &extension, sizeof extension);
    std::memcpy(frame.data() + header.headerSize, enciphered.data(), enciphered.size());
    return frame;
}
