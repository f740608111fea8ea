/*
 * Cuts a received byte stream into messages, however the bytes were split on arrival. Feed appends
 * to buffer_, and Next takes one message from start_ onward, so a caller repeats Next until it
 * returns false before waiting for more data. Bytes that can't begin a valid header are skipped up
 * to the next possible magic.
 */
#include "CWireReader.h"

#include <cstring>

#include "platform/Platform.h"

namespace wire {

CWireReader::CWireReader(std::string owner) : owner_(std::move(owner)) {}

void CWireReader::Feed(const uint8_t* data, size_t length) {
    if (!data || !length) return;
    Compact();
    buffer_.insert(buffer_.end(), data, data + length);
}

// The length limit matters for progress: without it a corrupt header could make Next wait for a
// huge body.
bool CWireReader::HeaderValid(const uint8_t* header) const {
    WireHeader h;
    std::memcpy(&h, header, sizeof(h));
    return std::memcmp(h.magic, kMagic, 4) == 0 && h.bodyLength <= kMaxBody && h.flags == 0;
}

void CWireReader::DropToNextMagic() {
    if (!resyncing_) {
        // Logged once per bad stretch; the flag is cleared by the next complete message.
        platform::OutputDebugString(owner_ + ": malformed wire data dropped");
        resyncing_ = true;
    }
    // Skip at least one byte, then up to the next possible start of a magic.
    size_t position = start_ + 1;
    while (position < buffer_.size()) {
        size_t left = buffer_.size() - position;
        // Near the end fewer than 4 bytes may be left, so a tail holding just the first 2 bytes of
        // the magic is kept for the next Feed to complete.
        size_t compare = left < 4 ? left : 4;
        if (std::memcmp(buffer_.data() + position, kMagic, compare) == 0) break;
        ++position;
    }
    dropped_ += position - start_;
    start_ = position;
}

bool CWireReader::Next(CWireMessage* out) {
    for (;;) {
        size_t available = buffer_.size() - start_;
        if (available < sizeof(WireHeader)) {
            // A partial header that cannot start with the magic is garbage already.
            if (available > 0) {
                size_t compare = available < 4 ? available : 4;
                if (std::memcmp(buffer_.data() + start_, kMagic, compare) != 0) {
                    DropToNextMagic();
                    continue;
                }
            }
            return false;
        }
        const uint8_t* header = buffer_.data() + start_;
        if (!HeaderValid(header)) {
            DropToNextMagic();
            continue;
        }
        WireHeader h;
        std::memcpy(&h, header, sizeof(h));
        // start_ has not moved, so the next call reads the same header again once more data is in.
        if (available - sizeof(WireHeader) < h.bodyLength) return false;
        resyncing_ = false;
        out->type = h.type;
        out->sequence = h.sequence;
        const uint8_t* body = header + sizeof(WireHeader);
        out->body.assign(body, body + h.bodyLength);
        start_ += sizeof(WireHeader) + h.bodyLength;
        return true;
    }
}

// Removes consumed bytes only when it pays: with 1000 bytes buffered, a start_ of 600 moves the
// remaining 400 to the front, while a start_ of 400 leaves all in place. This keeps small messages
// from each shifting the whole buffer.
void CWireReader::Compact() {
    if (start_ == 0) return;
    if (start_ >= buffer_.size()) {
        buffer_.clear();
    } else if (start_ > 65536 || start_ * 2 > buffer_.size()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    } else {
        return;
    }
    start_ = 0;
}

}  // namespace wire
