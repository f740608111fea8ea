/*
 * Gathers incoming bytes in buffer_ and cuts frames from readPos_ on. feed() repeats parseOne()
 * until it reports NeedMore, which leaves readPos_ where it is, so the next feed parses the same
 * frame again from its marker. A Bad step moves readPos_ to the next possible marker, and a Frame
 * step moves it past the whole frame. The buffer is compacted only after the loop, as the parse
 * steps hold pointers into it.
 */
#include "KxfrParser.h"

#include <cstring>

#include "KxfrHeader.h"
#include "platform/Platform.h"

namespace playsdk {

namespace {

constexpr uint32_t kMaxHeaderSize = 4096;

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would run into
// the sign bit.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t ReadU64(const uint8_t* p) { return uint64_t(ReadU32(p)) | uint64_t(ReadU32(p + 4)) << 32; }

bool IsTalkCodec(uint8_t codec) {
    return codec == kTalkPcm8 || codec == kTalkPcm16 || codec == kTalkAlaw || codec == kTalkMulaw;
}

// How many bytes at p could still be the start of a marker (so we keep them for the next feed).
bool IsMarkerPrefix(const uint8_t* p, size_t n) {
    // n must not exceed 4, the marker length. 00 00 passes as the start of the talk marker, 00 01
    // does not.
    return std::memcmp(p, kKxfrMagic, n) == 0 || std::memcmp(p, kTalkMarker, n) == 0;
}

MediaCodec CodecFromTalk(uint8_t codec) {
    switch (codec) {
    case kTalkPcm8: return MediaCodec::Pcm8;
    case kTalkPcm16: return MediaCodec::Pcm16;
    case kTalkAlaw: return MediaCodec::Alaw;
    case kTalkMulaw: return MediaCodec::Mulaw;
    default: return MediaCodec::None;
    }
}

}  // namespace

MediaCodec CodecFromKxfr(uint32_t codec) {
    switch (codec) {
    case kCodecH264: return MediaCodec::H264;
    case kCodecH265: return MediaCodec::H265;
    case kCodecAlaw: return MediaCodec::Alaw;
    case kCodecMulaw: return MediaCodec::Mulaw;
    default: return MediaCodec::None;
    }
}

// Codecs without a KXFR number, such as Pcm8, give 0, which CodecFromKxfr() maps back to None.
uint32_t KxfrFromCodec(MediaCodec codec) {
    switch (codec) {
    case MediaCodec::H264: return kCodecH264;
    case MediaCodec::H265: return kCodecH265;
    case MediaCodec::Alaw: return kCodecAlaw;
    case MediaCodec::Mulaw: return kCodecMulaw;
    default: return 0;
    }
}

// skipped_ is left alone, so skippedBytes() goes on counting across resets.
void KxfrParser::reset() {
    buffer_.clear();
    readPos_ = 0;
    inBadStretch_ = false;
}

void KxfrParser::feed(const uint8_t* data, size_t length, const FrameSink& sink) {
    if (data && length) buffer_.insert(buffer_.end(), data, data + length);
    for (;;) {
        Step step = parseOne(sink);
        if (step == Step::NeedMore) break;
        if (step == Step::Bad) skipToNextMarker();
    }
    compact();
}

KxfrParser::Step KxfrParser::parseOne(const FrameSink& sink) {
    const size_t avail = buffer_.size() - readPos_;
    if (avail < 4) {
        // Keep a possible marker prefix; anything else cannot start a frame.
        if (avail && !IsMarkerPrefix(buffer_.data() + readPos_, avail)) return Step::Bad;
        return Step::NeedMore;
    }
    const uint8_t* p = buffer_.data() + readPos_;
    if (std::memcmp(p, kKxfrMagic, 4) == 0) return parseKxfr(p, avail, sink);
    if (std::memcmp(p, kTalkMarker, 4) == 0) return parseTalk(p, avail, sink);
    return Step::Bad;
}

KxfrParser::Step KxfrParser::parseKxfr(const uint8_t* p, size_t avail, const FrameSink& sink) {
    if (avail < kKxfrHeaderSize) return Step::NeedMore;
    const uint32_t headerSize = ReadU16(p + 6);
    const uint32_t payloadLength = ReadU32(p + 24);
    // Checked before waiting for the payload: a damaged length would otherwise hold the parser
    // back until that many bytes had come in.
    if (headerSize < kKxfrHeaderSize || headerSize > kMaxHeaderSize || payloadLength > kKxfrMaxPayload)
        return Step::Bad;
    // The payload starts after headerSize bytes, not after a fixed 32, so longer headers are
    // stepped over. A 48-byte header with 1000 payload bytes makes 1048.
    const size_t total = size_t(headerSize) + payloadLength;
    if (avail < total) return Step::NeedMore;

    MediaFrame frame;
    frame.codec = CodecFromKxfr(ReadU32(p + 8));
    const uint32_t kind = ReadU32(p + 12);
    frame.key = kind == kFrameKey;
    frame.timestampMs = ReadU64(p + 16);
    frame.width = ReadU16(p + 28);
    frame.height = ReadU16(p + 30);
    const bool kindMatches = frame.isVideo() ? (kind == kFrameKey || kind == kFrameVideo) : kind == kFrameAudio;
    // Both tests are needed: the version says the cipher fields exist, the header size that they
    // lie inside the header. The payload is handed on still enciphered, with its cipher number and
    // IV.
    if (ReadU16(p + 4) >= kKxfrCipherVersion && headerSize >= kKxfrCipherHeaderSize) {
        frame.cipher = ReadU32(p + kKxfrHeaderSize + offsetof(KxfrCipherHeader, cipher));
        std::memcpy(frame.iv.data(), p + kKxfrHeaderSize + offsetof(KxfrCipherHeader, iv), frame.iv.size());
    }
    // Moved on before the sink runs, so a sink that calls reset() leaves the parser in order. The
    // payload is copied out first, and `p` is not used after the sink.
    readPos_ += total;
    inBadStretch_ = false;
    if (frame.codec == MediaCodec::None || !kindMatches) return Step::Frame;  // well framed, not ours to play
    frame.payload.assign(p + headerSize, p + total);
    sink(std::move(frame));
    return Step::Frame;
}

KxfrParser::Step KxfrParser::parseTalk(const uint8_t* p, size_t avail, const FrameSink& sink) {
    if (avail < sizeof(TalkHeader)) return Step::NeedMore;
    // The marker alone is weak proof of a frame, so the codec byte and the fixed 02 must fit too.
    if (!IsTalkCodec(p[4]) || p[5] != 0x02) return Step::Bad;
    const size_t payloadLength = ReadU16(p + 6);
    // The length has 16 bits, so a block holds at most 65535 payload bytes and needs no limit of
    // its own. Length bytes 40 01 mean 320, 328 with the header.
    if (avail < sizeof(TalkHeader) + payloadLength) return Step::NeedMore;
    MediaFrame frame;
    frame.codec = CodecFromTalk(p[4]);
    frame.payload.assign(p + sizeof(TalkHeader), p + sizeof(TalkHeader) + payloadLength);
    readPos_ += sizeof(TalkHeader) + payloadLength;
    inBadStretch_ = false;
    // An empty talk block is consumed without reaching the sink, unlike an empty KXFR frame.
    if (!frame.payload.empty()) sink(std::move(frame));
    return Step::Frame;
}

void KxfrParser::skipToNextMarker() {
    if (!inBadStretch_) {
        platform::OutputDebugString("playsdk: malformed stream data skipped up to the next frame");
        inBadStretch_ = true;
    }
    // Starts past the current byte, so each Bad step makes progress even when a marker stands
    // there with a bad header behind it.
    const size_t start = readPos_ + 1;
    size_t pos = start;
    const size_t end = buffer_.size();
    for (; pos < end; ++pos) {
        // Near the end fewer than 4 bytes are compared, which keeps a marker split between two
        // feeds. From 11 22 00 00 the first two bytes are skipped and 00 00 waits for more.
        const size_t n = std::min<size_t>(4, end - pos);
        if ((buffer_[pos] == kKxfrMagic[0] || buffer_[pos] == kTalkMarker[0]) && IsMarkerPrefix(&buffer_[pos], n))
            break;
    }
    skipped_ += pos - readPos_;
    readPos_ = pos;
}

// Erasing moves the unread rest to the front, so it waits until the read part is over 65536 bytes
// and more than half the buffer. At 70000 read of 100000 it moves 30000 bytes; at 70000 of 200000
// it leaves the buffer alone.
void KxfrParser::compact() {
    if (readPos_ == buffer_.size()) {
        buffer_.clear();
        readPos_ = 0;
    } else if (readPos_ > 65536 && readPos_ * 2 > buffer_.size()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + long(readPos_));
        readPos_ = 0;
    }
}

}  // namespace playsdk
