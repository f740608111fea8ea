/*
 * Converts digital channel settings between the client's record and two device layouts, chosen by
 * the device's build date. Read and Write first fetch the device information for that date, then
 * handle one channel, or all of them in blocks of 32 when the channel is negative. The client's
 * record is the whole channel array in both cases, and a single channel uses its own slot in it.
 * Two Layout tables hold the offsets that differ, so the same fill functions serve both layouts.
 */
#include "kxsdk/CDigitalChannelCommands.h"

#include "kxsdk/SdkTimeRoutines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr uint32_t kDeviceInfoCommand = 17;
constexpr uint32_t kInfoBytes = 408;
constexpr size_t kDateOffset = 192;
constexpr size_t kChannelCountOffset = 324;
constexpr size_t kDateBytes = 32;
constexpr int kChannelReadMs = 1000;
// Channel -2 addresses channels 32 to 63 as one block, as -1 does for channels 0 to 31.
constexpr int kSecondBlock = -2;
constexpr int kChannelsPerBlock = 32;

// The two device layouts of one channel.
struct Layout {
    uint32_t command;
    // A 24-byte head plus room for every source: 24 + 4 * 732 = 2952 for the new layout, 24 + 8 *
    // 284 = 2296 for the old.
    size_t channelBytes;
    size_t sourceBytes;
    int sources;
    // Byte offsets from the start of one source, not of the channel.
    size_t valueD, port, valueB, text, valueA, valueC;
};
// Functions tell the layouts apart by comparing addresses with kNew, so a Layout has to be passed
// by reference; a copy would be taken for the old one.
const Layout kNew{106, 2952, 732, 4, 644, 648, 652, 660, 724, 728};
const Layout kOld{79, 2296, 284, 8, 196, 200, 204, 212, 276, 280};

// Offsets in the client's records.
constexpr size_t kSourcesAt = 56;
constexpr size_t kSourceBytes = 660;
// The date begins where 64 client sources would end: 56 + 64 * 660 = 42296.
constexpr size_t kDateAt = 42296;

void Copy32(uint8_t* to, size_t toOffset, const uint8_t* from, size_t fromOffset)
{
    std::memcpy(to + toOffset, from + fromOffset, 4);
}

// The fields at device offsets 0, 1, 65 and 129 lie alike in both layouts; the rest are found
// through the layout's offsets.
void FillSource(uint8_t* client, const uint8_t* device, const Layout& layout)
{
    // The device keeps this flag in one byte, the client in four.
    const uint32_t enable = device[0];
    std::memcpy(client, &enable, 4);
    std::memcpy(client + 4, device + layout.text, 32);
    std::memcpy(client + 36, device + 129, 64);
    Copy32(client, 548, device, layout.port);
    std::memcpy(client + 552, device + 1, 32);
    std::memcpy(client + 584, device + 65, 32);
    Copy32(client, 616, device, layout.valueA);
    Copy32(client, 620, device, layout.valueB);
    Copy32(client, 624, device, layout.valueC);
    Copy32(client, 640, device, layout.valueD);
}

// Copies the bytes because the offsets into a raw buffer need not be aligned for an int32_t.
int32_t I32At(const uint8_t* bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

bool BuiltForNewLayout(uint8_t* info)
{
    int32_t date[3] = {I32At(info, kDateOffset), I32At(info, kDateOffset + 4), I32At(info, kDateOffset + 8)};
    // A year below 1500 is taken as Solar Hijri: 1395-10-01 is 2016-12-21, the first day that
    // counts as new. The converted date goes back into info, so the client also receives it in
    // Gregorian form.
    if (date[0] < 1500)
        SolarHijriToGregorian(date);
    std::memcpy(info + kDateOffset, date, sizeof date);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date[0], date[1], date[2]);
    // The zero-padded text sorts like the date, so a string comparison is enough.
    return std::strcmp(text, "20161221") >= 0;
}

int ReadBlock(const CConfigIo& io, const Layout& layout, int channel, std::vector<uint8_t>* block)
{
    // A negative channel asks for 32 channels in one answer, 32 * 2952 = 94464 bytes in the new
    // layout. The size has to match exactly, as CConfigIo::Read fails on any other length.
    block->assign(layout.channelBytes * (channel < 0 ? kChannelsPerBlock : 1), 0);
    return io.Read(layout.command, channel, block->data(), uint32_t(block->size()), kChannelReadMs);
}

void FillBlock(uint8_t* record, const std::vector<uint8_t>& block, const Layout& layout, int firstChannel,
               const uint8_t* date)
{
    // The client's record starts with its own total length in four bytes; the channel slots follow
    // at offset 4.
    const uint32_t total = uint32_t(CDigitalChannelCommands::kRecordBytes);
    std::memcpy(record, &total, 4);
    // Block position n goes to slot firstChannel + n, so position 3 of the second block is channel
    // 35.
    for (int n = 0; n < kChannelsPerBlock; ++n)
        CDigitalChannelCommands::FillChannel(record + 4 + size_t(firstChannel + n) * CDigitalChannelCommands::kChannelBytes,
                                             block.data() + size_t(n) * layout.channelBytes, &layout == &kNew, date);
}

void FillDeviceSource(uint8_t* device, const uint8_t* client, const Layout& layout, bool single)
{
    uint32_t enable;
    std::memcpy(&enable, client, 4);
    // Any non-zero flag of the client becomes 1 on the device.
    device[0] = enable != 0 ? 1 : 0;
    std::memcpy(device + layout.text, client + 4, 32);
    std::memcpy(device + 129, client + 36, 64);
    std::memcpy(device + 1, client + 552, 32);
    std::memcpy(device + 65, client + 584, 32);
    Copy32(device, layout.port, client, 548);
    Copy32(device, layout.valueA, client, 616);
    const uint32_t one = 1;
    // The client's value is sent only for a single channel in the new layout; all other writes set
    // 1.
    if (&layout == &kNew && single)
        Copy32(device, layout.valueD, client, 640);
    else
        std::memcpy(device + layout.valueD, &one, 4);
    // In a block write these two values are not taken from the client and keep what WriteBlock
    // read from the device.
    if (single) {
        Copy32(device, layout.valueB, client, 620);
        Copy32(device, layout.valueC, client, 624);
    }
}

// The build date of the device as "YYYYMMDD" reaches the new layout's first day; a failed read
// counts as an old device.
bool WritesNewLayout(const CConfigIo& io, std::vector<uint8_t>* info)
{
    info->assign(kInfoBytes, 0);
    if (io.Read(kDeviceInfoCommand, 0, info->data(), kInfoBytes, 1000) <= 0)
        std::fill(info->begin(), info->end(), 0);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", I32At(info->data(), kDateOffset),
                  I32At(info->data(), kDateOffset + 4), I32At(info->data(), kDateOffset + 8));
    return std::strcmp(text, "20161221") >= 0;
}

bool WriteBlock(const CConfigIo& io, const Layout& layout, int blockChannel, int firstChannel, const uint8_t* record)
{
    std::vector<uint8_t> block;
    // The block is read before it is changed, so bytes that the conversion does not cover go back
    // as the device had them. Without that read nothing is written.
    if (ReadBlock(io, layout, blockChannel, &block) < 1)
        return false;
    for (int n = 0; n < kChannelsPerBlock; ++n)
        CDigitalChannelCommands::FillDeviceChannel(
            block.data() + size_t(n) * layout.channelBytes,
            record + 4 + size_t(firstChannel + n) * CDigitalChannelCommands::kChannelBytes, &layout == &kNew, false);
    return io.Write(layout.command, blockChannel, block.data(), uint32_t(block.size()), 2000) > 0;
}

}  // namespace

void CDigitalChannelCommands::FillDeviceChannel(uint8_t* device, const uint8_t* client, bool newLayout, bool single)
{
    const Layout& layout = newLayout ? kNew : kOld;
    Copy32(device, 0, client, 0);
    Copy32(device, 4, client, 8);
    Copy32(device, 8, client, 12);
    Copy32(device, 12, client, 16);
    Copy32(device, 16, client, 20);
    // Limits the count to what the layout can hold, which keeps the loop inside the channel's
    // bytes: a client count of 10 becomes 4 in the new layout and 8 in the old.
    const int32_t sources = std::min(std::max(I32At(client, 52), 0), layout.sources);
    std::memcpy(device + 20, &sources, 4);
    for (int s = 0; s < sources; ++s)
        FillDeviceSource(device + 24 + size_t(s) * layout.sourceBytes, client + kSourcesAt + size_t(s) * kSourceBytes,
                         layout, single);
}

bool CDigitalChannelCommands::Write(const CConfigIo& io, int channel, const void* record)
{
    if (!record || channel > 63)
        return false;
    const auto* in = static_cast<const uint8_t*>(record);
    std::vector<uint8_t> info;
    const bool newLayout = WritesNewLayout(io, &info);
    const Layout& layout = newLayout ? kNew : kOld;
    if (channel >= 0) {
        std::vector<uint8_t> device(layout.channelBytes, 0);
        // The old layout takes single channels only below 32 and starts from the device's current
        // settings; in the new layout the record is built up from zeros.
        if (!newLayout && (channel >= kChannelsPerBlock ||
                           io.Read(layout.command, channel, device.data(), uint32_t(device.size()), 1000) < 1))
            return false;
        FillDeviceChannel(device.data(), in + 4 + size_t(channel) * kChannelBytes, newLayout, true);
        return io.Write(layout.command, channel, device.data(), uint32_t(device.size()), newLayout ? 6000 : 2000) > 0;
    }
    if (!WriteBlock(io, layout, -1, 0, in))
        return false;
    // The second block is sent only if the device reports more than 32 channels. Its result is not
    // part of the return value, which rests on the first block.
    if (newLayout && I32At(info.data(), kChannelCountOffset) > kChannelsPerBlock)
        WriteBlock(io, layout, kSecondBlock, kChannelsPerBlock, in);
    return true;
}

void CDigitalChannelCommands::FillChannel(uint8_t* client, const uint8_t* device, bool newLayout,
                                          const uint8_t* deviceDate)
{
    const Layout& layout = newLayout ? kNew : kOld;
    Copy32(client, 0, device, 0);
    Copy32(client, 8, device, 4);
    Copy32(client, 16, device, 12);
    Copy32(client, 20, device, 16);
    Copy32(client, 52, device, 20);
    std::memcpy(client + kDateAt, deviceDate, kDateBytes);
    // The device's count is trusted only as far as its layout holds sources.
    const int sources = std::min(std::max(I32At(device, 20), 0), layout.sources);
    // Client sources beyond the device's count are not cleared and keep the caller's bytes.
    for (int s = 0; s < sources; ++s)
        FillSource(client + kSourcesAt + size_t(s) * kSourceBytes, device + 24 + size_t(s) * layout.sourceBytes,
                   layout);
}

bool CDigitalChannelCommands::Read(const CConfigIo& io, int channel, void* record, uint32_t timeoutMs)
{
    if (!record || channel > 63)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    std::vector<uint8_t> info(kInfoBytes, 0);
    // The layout cannot be chosen without the build date, so a failed read ends here.
    if (io.Read(kDeviceInfoCommand, 0, info.data(), kInfoBytes, timeoutMs) < 1)
        return false;
    // Single channels are converted too, so that a device dated in the other calendar can be read.
    const bool newLayout = BuiltForNewLayout(info.data());
    const uint8_t* date = info.data() + kDateOffset;
    std::vector<uint8_t> block;
    if (channel >= 0) {
        // Single channels are read in the new layout only; an old device has to be read with a
        // negative channel.
        if (!newLayout || ReadBlock(io, kNew, channel, &block) < 1)
            return false;
        FillChannel(out + 4 + size_t(channel) * kChannelBytes, block.data(), true, date);
        return true;
    }
    const Layout& layout = newLayout ? kNew : kOld;
    if (ReadBlock(io, layout, -1, &block) < 1)
        return false;
    FillBlock(out, block, layout, 0, date);
    // If this block cannot be read, slots 32 to 63 keep the caller's content and the read still
    // succeeds with the first block.
    if (newLayout && I32At(info.data(), kChannelCountOffset) > kChannelsPerBlock &&
        ReadBlock(io, layout, kSecondBlock, &block) >= 1)
        FillBlock(out, block, layout, kChannelsPerBlock, date);
    return true;
}

}  // namespace kxsdk
