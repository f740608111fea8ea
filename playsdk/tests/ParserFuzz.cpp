// libFuzzer target: arbitrary bytes fed in arbitrary pieces, first to the stream-port parser and source buffer,
// then through a real stream port of the library (parse, decode, pace) from open to close.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "AnnexB.h"
#include "PlaySdkModule.h"
#include "StreamDecipher.h"
#include "StreamQueue.h"

namespace {

void FeedQueue(const uint8_t* data, size_t size) {
    const bool realtime = data[0] & 1;
    playsdk::StreamQueue queue(64 * 1024 + (data[0] >> 1) * 1024);
    size_t at = 1;
    uint8_t piece = data[1] | 1;
    // Enciphered frames go through the stream's decipher, with or without a password.
    playsdk::StreamDecipher decipher;
    if (data[0] & 2) decipher.setPassword("fuzz");
    while (at < size) {
        const size_t n = std::min<size_t>(piece, size - at);
        queue.input(data + at, n, realtime, [&decipher](playsdk::MediaFrame& frame) {
            if (!decipher.admit(frame)) return false;
            if (frame.isVideo()) playsdk::AnnexB::parameterSets(frame.payload, frame.codec == playsdk::MediaCodec::H265);
            return true;
        });
        decipher.takeDue();
        playsdk::MediaFrame frame;
        if (data[at] & 1) queue.pop(&frame);
        if (data[at] == 0x5A) queue.resetInput();
        piece = uint8_t(piece * 31 + 7) | 1;
        at += n;
    }
    playsdk::MediaFrame frame;
    while (queue.pop(&frame)) {
    }
}

// Open, play without a window, feed, close: the threads of the port see every frame the parser finds.
void FeedPort(const uint8_t* data, size_t size) {
    const uint32_t port = 7;
    if (Ordinal_17(port, nullptr, 0, 64 * 1024 + (data[0] >> 2) * 4096) != 1) std::abort();
    const bool playback = data[0] & 2;
    Ordinal_33(port, playback ? PLAY_STREAM_FILE : PLAY_STREAM_REALTIME);
    if (Ordinal_3(port, 0) != 1) std::abort();
    size_t at = 1;
    uint8_t piece = data[1] | 1;
    while (at < size) {
        const size_t n = std::min<size_t>(size_t(piece) * 16, size - at);
        Ordinal_18(port, data + at, uint32_t(n));  // refused input (a full playback buffer) is simply dropped
        if (data[at] == 0x5A) Ordinal_47(port);
        piece = uint8_t(piece * 31 + 7) | 1;
        at += n;
    }
    // Let the decoder take what was queued; a playback port paces by the frames' own times, so it is not waited for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (!playback && Ordinal_71(port, PLAY_BUF_VIDEO_SRC) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Ordinal_4(port);
    if (Ordinal_19(port) != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    unsetenv("DISPLAY");  // no drawing, and no X server to depend on
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    FeedQueue(data, size);
    FeedPort(data, size);
    return 0;
}
