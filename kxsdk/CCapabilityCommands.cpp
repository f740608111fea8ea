/*
 * Serves three client commands by choosing which device record to read and how large it is.
 * Command 110 condenses three device reads into a 32-byte summary for channel 0, or hands over one
 * large record for channel 2. Commands 121 and 129 first fetch the build date, compare it with a
 * threshold day and size the transfer by the outcome. The date is not cached, so each such read or
 * write asks the device again.
 */
#include "kxsdk/CCapabilityCommands.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr uint32_t kInfoBytes = 408;
constexpr uint32_t kCapabilityBytes = 252;
constexpr uint32_t kShortBytes = 36;
constexpr uint32_t kFullBytes = 4692;
constexpr const char* k121Threshold = "20171010";
constexpr const char* k129Threshold = "20180903";
constexpr uint32_t k129Client = 472;
constexpr uint32_t k129Newer = 1816;

uint32_t U32(const uint8_t* bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

}  // namespace

bool CCapabilityCommands::Handles(uint32_t command, bool writing)
{
    return command == 121 || command == 129 || (command == 110 && !writing);
}

void CCapabilityCommands::BuildSummary(uint8_t* s, const uint8_t* info, const uint8_t* cap, const uint8_t* shortCaps)
{
    // Clearing first keeps bytes 5 and 31, which nothing below sets, at zero, and also bytes 0, 2,
    // 3, 7, 8, 19 and 27 when info is null.
    std::memset(s, 0, 32);
    if (info) {
        const uint32_t type = U32(info, 312);
        const int32_t digital = int32_t(U32(info, 324));
        s[0] = s[3] = 1;
        s[2] = type != 1;
        s[7] = U32(info, 296) != 0;
        s[8] = U32(info, 300) != 0;
        s[19] = digital > 0;
        // Becomes 0 only when type is 1, 3 or 8 and digital is at least 1: type 3 with digital 4
        // gives 0, type 2 with digital 4 gives 1.
        s[27] = !((type == 1 || type == 3 || type == 8) && digital >= 1);
    }
    const uint32_t bits = U32(cap, 236);
    auto bit = [bits](uint32_t mask) -> uint8_t { return (bits & mask) != 0; };
    s[1] = U32(cap, 64) != 0 && U32(cap, 88) != 0;
    s[4] = U32(cap, 196) != 0;
    s[6] = U32(cap, 8) != 0;
    s[9] = U32(cap, 16) != 0;
    s[10] = U32(cap, 20) != 0;
    s[11] = U32(cap, 24) != 0;
    const bool shortFlag = shortCaps[3] != 0;
    s[12] = bit(0x1000) || shortFlag;
    s[13] = bit(0x800) || shortFlag;
    s[14] = bit(0x4000);
    s[15] = bit(0x8000) || bit(0x10000) || bit(0x20000);
    s[16] = bit(0x8000);
    s[17] = bit(0x10000);
    s[18] = bit(0x20000);
    const uint32_t word20 = bit(0x40);
    std::memcpy(s + 20, &word20, 4);
    s[24] = U32(cap, 56) != 0;
    s[25] = bit(0x200);
    s[26] = bit(0x400);
    s[28] = bit(0x200000);
    s[29] = bit(0x400000);
    s[30] = bit(0x20);
}

// Formats year, month and day with fixed widths so that plain string comparison orders the dates:
// 2018, 9 and 3 become 20180903. A failed read gives 00000000, which sorts before both thresholds
// and so selects the older layouts.
std::string CCapabilityCommands::BuildDate(const CConfigIo& io, int channel, uint32_t timeoutMs)
{
    std::vector<uint8_t> info(kInfoBytes, 0);
    if (io.Read(17, channel, info.data(), kInfoBytes, timeoutMs) <= 0)
        std::fill(info.begin(), info.end(), 0);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", int32_t(U32(info.data(), 192)), int32_t(U32(info.data(), 196)),
                  int32_t(U32(info.data(), 200)));
    return text;
}

bool CCapabilityCommands::Read(const CConfigIo& io, uint32_t command, int channel, void* record)
{
    if (!record)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    if (command == 110) {
        if (channel == 0) {
            std::vector<uint8_t> info(kInfoBytes, 0), cap(kCapabilityBytes, 0), shortCaps(kShortBytes, 0);
            // Any of these three reads may fail without failing the command: the summary is then
            // built from null information or zeroed records.
            const bool haveInfo = io.Read(17, 0, info.data(), kInfoBytes, 2000) > 0;
            if (io.Read(9, 0, cap.data(), kCapabilityBytes, 1000) <= 0)
                std::fill(cap.begin(), cap.end(), 0);
            if (io.Read(135, 0, shortCaps.data(), kShortBytes, 1000) <= 0)
                std::fill(shortCaps.begin(), shortCaps.end(), 0);
            BuildSummary(out, haveInfo ? info.data() : nullptr, cap.data(), shortCaps.data());
            return true;
        }
        if (channel != 2)
            return false;
        std::memset(out, 0, kFullBytes);
        std::vector<uint8_t> full(kFullBytes, 0);
        if (io.Read(10, 0, full.data(), kFullBytes, 1000) <= 0)
            return false;
        std::memcpy(out, full.data(), kFullBytes);
        return true;
    }
    const std::string date = BuildDate(io, 0, 2000);
    // Both 129 directions take the newer layout from the threshold day on, so a record read there
    // is written back in the layout it came in.
    const bool newer = command == 121 ? date > k121Threshold : date >= k129Threshold;
    // The thresholds treat their own day differently: for 121 the date 20171010 still means 268
    // bytes and 20171011 means 332, while 129 already moves from 472 to 1816 bytes on 20180903.
    const uint32_t size = command == 121 ? (newer ? 332 : 268) : (newer ? k129Newer : k129Client);
    std::vector<uint8_t> buffer(size, 0);
    if (io.Read(command == 121 ? 59 : 44, -1, buffer.data(), size, 1000) <= 0)
        return false;
    std::memcpy(out, buffer.data(), command == 121 ? size : k129Client);
    return true;
}

bool CCapabilityCommands::Write(const CConfigIo& io, uint32_t command, const void* record)
{
    if (!record)
        return false;
    if (command == 121) {
        const uint32_t size = BuildDate(io, -1, 2000) > k121Threshold ? 332 : 268;
        return io.WriteWithRestart(59, -1, record, size, 2000);
    }
    if (BuildDate(io, 0, 1000) < k129Threshold)
        return io.Write(44, -1, record, k129Client, 2000) > 0;
    // The client holds only the first 472 bytes of the newer record, so the current one is read
    // first and its other 1344 bytes go back unchanged. If that read fails nothing is written,
    // since zeros would replace them.
    std::vector<uint8_t> whole(k129Newer, 0);
    if (io.Read(44, -1, whole.data(), k129Newer, 1000) <= 0)
        return false;
    std::memcpy(whole.data(), record, k129Client);
    return io.Write(44, -1, whole.data(), k129Newer, 2000) > 0;
}

}  // namespace kxsdk
