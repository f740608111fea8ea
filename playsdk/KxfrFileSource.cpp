/*
 * Plays a recording from an index made in one pass at open, which holds where each payload lies
 * but not its bytes. buildIndex() hops from header to header by their lengths and searches for the
 * magic where a header fails. next() walks the index and positions the file for each payload, so
 * the file position carries nothing between calls and seekToKeyBefore() only has to move
 * nextEntry_.
 */
#include "KxfrFileSource.h"

#include <algorithm>
#include <cstring>

#include "KxfrHeader.h"
#include "KxfrParser.h"

namespace playsdk {

namespace {
uint32_t U16(const uint8_t* p) { return uint32_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
}  // namespace

std::unique_ptr<KxfrFileSource> KxfrFileSource::open(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::unique_ptr<KxfrFileSource> source(new KxfrFileSource(file));
    source->buildIndex();
    // The source owns the file by now, so this return closes it through the destructor.
    if (source->index_.empty()) return nullptr;
    return source;
}

KxfrFileSource::~KxfrFileSource() { std::fclose(file_); }

// Fills `entry` before the range checks at the end, so its fields count only when this returns
// true.
bool KxfrFileSource::readHeader(uint64_t offset, Entry* entry, uint64_t fileSize) {
    uint8_t h[kKxfrHeaderSize];
    if (offset + kKxfrHeaderSize > fileSize || fseeko(file_, off_t(offset), SEEK_SET) != 0 ||
        std::fread(h, 1, sizeof h, file_) != sizeof h || std::memcmp(h, kKxfrMagic, 4) != 0)
        return false;
    entry->headerSize = U16(h + 6);
    entry->codec = U32(h + 8);
    entry->kind = U32(h + 12);
    entry->timestampMs = uint64_t(U32(h + 16)) | uint64_t(U32(h + 20)) << 32;
    entry->length = U32(h + 24);
    entry->width = uint16_t(U16(h + 28));
    entry->height = uint16_t(U16(h + 30));
    entry->offset = offset + entry->headerSize;
    return entry->headerSize >= kKxfrHeaderSize && entry->headerSize <= 4096 && entry->length <= kKxfrMaxPayload;
}

uint64_t KxfrFileSource::findMagic(uint64_t from, uint64_t fileSize) {
    uint8_t chunk[65536];
    for (uint64_t at = from; at < fileSize;) {
        if (fseeko(file_, off_t(at), SEEK_SET) != 0) break;
        const size_t got = std::fread(chunk, 1, sizeof chunk, file_);
        if (got < 4) break;
        for (size_t i = 0; i + 4 <= got; ++i)
            if (std::memcmp(chunk + i, kKxfrMagic, 4) == 0) return at + i;
        // Goes back 3 bytes so that a magic lying across two chunks is found: after a full chunk
        // at 0 the next one starts at 65533.
        at += got - 3;
    }
    return fileSize;
}

void KxfrFileSource::buildIndex() {
    fseeko(file_, 0, SEEK_END);
    const uint64_t fileSize = uint64_t(ftello(file_));
    uint64_t offset = 0;
    while (offset + kKxfrHeaderSize <= fileSize) {
        Entry entry;
        if (!readHeader(offset, &entry, fileSize)) {
            // Starts one byte on, or the same magic would match again and the loop would stand
            // still. A result of fileSize ends the loop.
            offset = findMagic(offset + 1, fileSize);
            continue;
        }
        if (entry.offset + entry.length > fileSize) break;  // cut short
        const MediaCodec codec = CodecFromKxfr(entry.codec);
        if (codec != MediaCodec::None) {
            index_.push_back(entry);
            if (codec == MediaCodec::H265) h265_ = true;
        }
        // Frames of unknown codecs stay out of the index but are still stepped over by their
        // length.
        offset = entry.offset + entry.length;
    }
    if (index_.empty()) return;
    uint64_t first = UINT64_MAX, last = 0;
    // Time stamps need not rise through the file, so all are compared. Stamps from 1000 to 5000
    // give a duration of 4000, without the last frame's own display time.
    for (const Entry& e : index_) {
        first = std::min(first, e.timestampMs);
        last = std::max(last, e.timestampMs);
    }
    startMs_ = first;
    durationMs_ = last - first;
}

bool KxfrFileSource::next(MediaFrame* frame) {
    // An entry whose payload cannot be read in full is passed over and the next one tried.
    while (nextEntry_ < index_.size()) {
        const Entry& e = index_[nextEntry_++];
        frame->codec = CodecFromKxfr(e.codec);
        frame->key = e.kind == kFrameKey;
        frame->timestampMs = e.timestampMs;
        frame->width = e.width;
        frame->height = e.height;
        frame->payload.resize(e.length);
        if (fseeko(file_, off_t(e.offset), SEEK_SET) == 0 &&
            std::fread(frame->payload.data(), 1, e.length, file_) == e.length)
            return true;
    }
    return false;
}

bool KxfrFileSource::seekToKeyBefore(uint64_t offsetMs) {
    const uint64_t target = startMs_ + offsetMs;
    // index_.size() stands for "no key frame yet". With keys at 0, 2000 and 4000 ms from the
    // start, 3000 picks the one at 2000. The scan stops at the first later key, so it relies on
    // key frames being in time order.
    size_t best = index_.size();
    for (size_t i = 0; i < index_.size(); ++i) {
        const Entry& e = index_[i];
        if (e.kind != kFrameKey) continue;
        if (e.timestampMs > target && best != index_.size()) break;
        best = i;  // the first key frame when the target lies before it
        if (e.timestampMs > target) break;
    }
    if (best == index_.size()) return false;
    nextEntry_ = best;
    return true;
}

}  // namespace playsdk
