/*
 * Copies encoding entries between the caller's record and the device, either one channel or, for a
 * negative channel number, all 64 in one transfer. Read also learns once whether the firmware is
 * older than a fixed version and keeps the answer in an atomic shared by all calls. Write uses
 * that answer only to decide on a read-back; the entry size is the same for both kinds of device.
 */
#include "kxsdk/CChannelEncodingCommand.h"

#include "devsim/netsdk/NetSdkRecords.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr uint32_t kDeviceCommand = 19;
constexpr uint32_t kEntryBytes = 396;
constexpr uint32_t kChannels = 64;
constexpr uint32_t kAllBytes = kEntryBytes * kChannels;
constexpr const char* kNewLayoutVersion = "V2.62.R07";

// -1 unknown, 1 devices from the version above on, 0 older; taken once for the whole library.
std::atomic<int> g_layout{-1};

void LearnLayout(const CConfigIo& io)
{
    if (g_layout.load() != -1)
        return;
    NET_SDK_DEVICEINFO info{};
    if (io.Read(17, 0, &info, sizeof info, 1000) <= 0)
        return;
    const std::string version(info.versionText, strnlen(info.versionText, sizeof info.versionText));
    int expected = -1;
    // Several threads may get here at once; the exchange succeeds only while the value is still
    // -1, so the first answer stays. Versions compare as text: V2.62.R08 gives 1, V2.61.R09 gives
    // 0.
    g_layout.compare_exchange_strong(expected, version.compare(kNewLayoutVersion) >= 0 ? 1 : 0);
}

}  // namespace

void CChannelEncodingCommand::ForgetLayout()
{
    g_layout = -1;
}

bool CChannelEncodingCommand::Read(const CConfigIo& io, int channel, void* record, uint32_t timeoutMs)
{
    if (!record || channel >= int(kChannels))
        return false;
    LearnLayout(io);
    auto* out = static_cast<uint8_t*>(record);
    if (channel < 0) {
        std::vector<uint8_t> all(kAllBytes, 0);
        if (io.Read(kDeviceCommand, -1, all.data(), kAllBytes, timeoutMs) <= 0)
            return false;
        std::memcpy(out, all.data(), kAllBytes);
        return true;
    }
    std::vector<uint8_t> entry(kEntryBytes, 0);
    if (io.Read(kDeviceCommand, channel, entry.data(), kEntryBytes, timeoutMs) <= 0)
        return false;
    // Even for one channel the caller passes the full 64-entry record: channel 2 lands at byte
    // 792, and the other entries stay as they were.
    std::memcpy(out + size_t(channel) * kEntryBytes, entry.data(), kEntryBytes);
    return true;
}

bool CChannelEncodingCommand::Write(const CConfigIo& io, int channel, const void* record)
{
    if (!record || channel >= int(kChannels))
        return false;
    const auto* in = static_cast<const uint8_t*>(record);
    if (channel < 0) {
        std::vector<uint8_t> all(kAllBytes, 0);
        io.Read(kDeviceCommand, channel, all.data(), kAllBytes, 1000);
        std::memcpy(all.data(), in, kAllBytes);
        return io.Write(kDeviceCommand, channel, all.data(), kAllBytes, 2000) > 0;
    }
    std::vector<uint8_t> entry(kEntryBytes, 0);
    // A channel that cannot be read is not written either.
    if (io.Read(kDeviceCommand, channel, entry.data(), kEntryBytes, 1000) <= 0)
        return false;
    std::memcpy(entry.data(), in + size_t(channel) * kEntryBytes, kEntryBytes);
    const bool written = io.Write(kDeviceCommand, channel, entry.data(), kEntryBytes, 2000) > 0;
    // Older devices are read back after the write; a failed write stays failed all the same.
    if (g_layout.load() == 0)
        io.Read(kDeviceCommand, channel, entry.data(), kEntryBytes, 1000);
    return written;
}

}  // namespace kxsdk
