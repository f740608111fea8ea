// libFuzzer target: the stream-port parser and source buffer on arbitrary bytes fed in arbitrary pieces.

#include <cstddef>
#include <cstdint>

#include "AnnexB.h"
#include "StreamQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool realtime = data[0] & 1;
    playsdk::StreamQueue queue(64 * 1024 + (data[0] >> 1) * 1024);
    size_t at = 1;
    uint8_t piece = data[1] | 1;
    while (at < size) {
        const size_t n = std::min<size_t>(piece, size - at);
        queue.input(data + at, n, realtime, [](const playsdk::MediaFrame& frame) {
            if (frame.isVideo()) playsdk::AnnexB::parameterSets(frame.payload, frame.codec == playsdk::MediaCodec::H265);
        });
        playsdk::MediaFrame frame;
        if (data[at] & 1) queue.pop(&frame);
        if (data[at] == 0x5A) queue.resetInput();
        piece = uint8_t(piece * 31 + 7) | 1;
        at += n;
    }
    playsdk::MediaFrame frame;
    while (queue.pop(&frame)) {
    }
    return 0;
}
