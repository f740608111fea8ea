#pragma once
// Cuts a TCP byte stream into wire messages. Bytes that do not form a valid header are dropped up to
// the next magic with one diagnostic line per damaged stretch; nothing is read past the data given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CWireMessage.h"

namespace wire {

class CWireReader {
public:
    explicit CWireReader(std::string owner);
    void Feed(const uint8_t* data, size_t length);
    // The next whole message, if one is buffered.
    bool Next(CWireMessage* out);
    size_t DroppedBytes() const { return dropped_; }

private:
    bool HeaderValid(const uint8_t* header) const;
    void DropToNextMagic();
    void Compact();

    std::string owner_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    size_t dropped_ = 0;
    bool resyncing_ = false;
};

}  // namespace wire
