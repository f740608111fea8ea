#include "AnnexB.h"

#include <functional>

namespace playsdk {

namespace {

// Calls `unit` with (start, length) of every NAL unit, start codes stripped.
void ForEachUnit(const std::vector<uint8_t>& data, const std::function<void(size_t, size_t)>& unit) {
    const size_t n = data.size();
    size_t i = 0;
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
        size_t next = findStart(begin, &codeLength);
        if (next > begin) unit(begin, next - begin);
        i = next;
    }
}

int UnitType(const std::vector<uint8_t>& data, size_t at, bool h265) {
    return h265 ? (data[at] >> 1) & 0x3F : data[at] & 0x1F;
}

}  // namespace

std::vector<uint8_t> AnnexB::parameterSets(const std::vector<uint8_t>& accessUnit, bool h265) {
    std::vector<uint8_t> sets;
    ForEachUnit(accessUnit, [&](size_t at, size_t length) {
        const int type = UnitType(accessUnit, at, h265);
        const bool isSet = h265 ? (type >= 32 && type <= 34) : (type == 7 || type == 8);
        if (!isSet) return;
        static const uint8_t kStart[4] = {0, 0, 0, 1};
        sets.insert(sets.end(), kStart, kStart + 4);
        sets.insert(sets.end(), accessUnit.begin() + long(at), accessUnit.begin() + long(at + length));
    });
    return sets;
}

}  // namespace playsdk
