#include "CKxFrameWriter.h"

#include <cstring>

#include "KxFrameHeader.h"

std::vector<uint8_t> CKxFrameWriter::Pack(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width,
                                          uint16_t height, const uint8_t* payload, uint32_t length)
{
    if (length > kKxFrameMaxPayload || (length > 0 && !payload))
        return {};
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
    std::vector<uint8_t> frame(sizeof header + length);
    std::memcpy(frame.data(), &header, sizeof header);
    if (length > 0)
        std::memcpy(frame.data() + sizeof header, payload, length);
    return frame;
}
