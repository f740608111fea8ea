/*
 * Stores frames as a fixed-size header followed by the unchanged payload. open creates the file,
 * write appends to it once a first key video frame has come, and finish closes it. A failed write
 * is remembered and makes finish report false.
 */
#include "RawRecorder.h"

#include <cstring>

#include "KxfrHeader.h"
#include "KxfrParser.h"

namespace playsdk {

std::unique_ptr<RawRecorder> RawRecorder::open(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    return std::unique_ptr<RawRecorder>(new RawRecorder(file, path));
}

RawRecorder::~RawRecorder() { finish(); }

bool RawRecorder::write(const MediaFrame& frame) {
    if (!file_ || failed_) return false;
    const uint32_t codec = KxfrFromCodec(frame.codec);
    if (!codec) return true;  // talk PCM has no place in the stream
    if (!started_ && !(frame.isVideo() && frame.key)) return true;
    started_ = true;
    const uint32_t kind = frame.isAudio() ? kFrameAudio : (frame.key ? kFrameKey : kFrameVideo);
    // Little-endian field by field, whatever the host is.
    uint8_t bytes[kKxfrHeaderSize] = {};
    // Lowest byte first: a width of 1920 with n = 2 becomes 0x80, 0x07.
    auto put = [&bytes](size_t at, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(bytes, kKxfrMagic, 4);
    put(4, 1, 2);
    put(6, kKxfrHeaderSize, 2);
    put(8, codec, 4);
    put(12, kind, 4);
    put(16, frame.timestampMs, 8);
    put(24, frame.payload.size(), 4);
    put(28, frame.width, 2);
    put(30, frame.height, 2);
    // A failed header write skips the payload, and failed_ then makes later calls return false at
    // once, so nothing follows a broken frame.
    failed_ = std::fwrite(bytes, 1, sizeof bytes, file_) != sizeof bytes ||
              std::fwrite(frame.payload.data(), 1, frame.payload.size(), file_) != frame.payload.size();
    if (frame.key) std::fflush(file_);
    return !failed_;
}

bool RawRecorder::finish() {
    // The destructor comes here again after an explicit finish; the null file_ keeps it from
    // closing twice.
    if (!file_) return started_ && !failed_;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!started_) std::remove(path_.c_str());  // no key frame came: nothing was recorded
    return closed && started_ && !failed_;
}

}  // namespace playsdk
