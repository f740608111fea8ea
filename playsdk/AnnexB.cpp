/*
 * Finds NAL units in two framings, start codes and big-endian length prefixes, and rewrites the
 * second as the first. One walker per framing hands the offset and length of each non-empty unit
 * to a callback, and the public functions differ in what that callback does: copy the parameter
 * sets, look for one, or copy everything behind four-byte start codes. No state is kept between
 * calls.
 */
#include "AnnexB.h"

#include <functional>

namespace playsdk {

namespace {

// Calls `unit` with (start, length) of every NAL unit, start codes stripped.
void ForEachUnit(const std::vector<uint8_t>& data, const std::function<void(size_t, size_t)>& unit) {
    const size_t n = data.size();
    size_t i = 0;
    // Gives n and a code length of 0 when no start code is left, which ends the walk. A four-byte
    // code is matched at its first zero, so that zero does not end up on the tail of the unit
    // before it.
    auto findStart = [&](size_t from, size_t* codeLength) -> size_t {
        for (size_t k = from; k + 2 < n; ++k) {
            if (data[k] == 0 && data[k + 1] == 0) {
                if (data[k + 2] == 1) {
                    *codeLength = 3;
                    return k;
                }
                if (k + 3 < n && data[k + 2] == 0 && data[k + 3] == 1) {
                    *codeLength = 4;
                    return k;
                }
            }
        }
        *codeLength = 0;
        return n;
    };
    size_t codeLength;
    i = findStart(0, &codeLength);
    while (i < n) {
        const size_t begin = i + codeLength;
        // This overwrites codeLength for the following unit, so begin has to be worked out first.
        // For 00 00 01 67 42 00 00 01 68 the first pass has begin 3 and next 5, and reports (3,
        // 2).
        size_t next = findStart(begin, &codeLength);
        if (next > begin) unit(begin, next - begin);
        i = next;
    }
}

// H.265 keeps the type in the six bits above the lowest one, so 0x40 gives 32; H.264 keeps it in
// the low five, so 0x67 gives 7.
int UnitType(uint8_t first, bool h265) { return h265 ? (first >> 1) & 0x3F : first & 0x1F; }

bool IsParameterSet(int type, bool h265) { return h265 ? (type >= 32 && type <= 34) : (type == 7 || type == 8); }

// Calls `unit` with (start, length) of every length-prefixed unit; false when a length runs past the end.
bool ForEachPrefixedUnit(const uint8_t* data, size_t size, int lengthSize,
                         const std::function<void(size_t, size_t)>& unit) {
    if (lengthSize < 1 || lengthSize > 4) return false;
    for (size_t at = 0; at < size;) {
        if (at + size_t(lengthSize) > size) return false;
        size_t length = 0;
        for (int i = 0; i < lengthSize; ++i) length = length << 8 | data[at + size_t(i)];
        at += size_t(lengthSize);
        // Compared by subtraction, which cannot wrap because at is no larger than size here.
        if (length > size - at) return false;
        if (length) unit(at, length);
        at += length;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> AnnexB::parameterSets(const std::vector<uint8_t>& accessUnit, bool h265) {
    std::vector<uint8_t> sets;
    ForEachUnit(accessUnit, [&](size_t at, size_t length) {
        if (!IsParameterSet(UnitType(accessUnit[at], h265), h265)) return;
        static const uint8_t kStart[4] = {0, 0, 0, 1};
        sets.insert(sets.end(), kStart, kStart + 4);
        sets.insert(sets.end(), accessUnit.begin() + long(at), accessUnit.begin() + long(at + length));
    });
    return sets;
}

bool AnnexB::hasParameterSets(const uint8_t* data, size_t size, int lengthSize, bool h265) {
    bool found = false;
    ForEachPrefixedUnit(data, size, lengthSize, [&](size_t at, size_t) {
        found = found || IsParameterSet(UnitType(data[at], h265), h265);
    });
    return found;
}

// On false, out still holds the units copied before the bad length.
bool AnnexB::fromLengthPrefixed(const uint8_t* data, size_t size, int lengthSize, std::vector<uint8_t>* out) {
    out->clear();
    return ForEachPrefixedUnit(data, size, lengthSize, [&](size_t at, size_t length) {
        static const uint8_t kStart[4] = {0, 0, 0, 1};
        out->insert(out->end(), kStart, kStart + 4);
        out->insert(out->end(), data + at, data + at + length);
    });
}

}  // namespace playsdk
