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
constexpr int kSecondBlock = -2;
constexpr int kChannelsPerBlock = 32;

// The two device layouts of one channel.
struct Layout {
    uint32_t command;
    size_t channelBytes;
    size_t sourceBytes;
    int sources;
    size_t valueD, port, valueB, text, valueA, valueC;
};
const Layout kNew{106, 2952, 732, 4, 644, 648, 652, 660, 724, 728};
const Layout kOld{79, 2296, 284, 8, 196, 200, 204, 212, 276, 280};

// Offsets in the client's records.
constexpr size_t kSourcesAt = 56;
constexpr size_t kSourceBytes = 660;
constexpr size_t kDateAt = 42296;

void Copy32(uint8_t* to, size_t toOffset, const uint8_t* from, size_t fromOffset)
{
    std::memcpy(to + toOffset, from + fromOffset, 4);
}

void FillSource(uint8_t* client, const uint8_t* device, const Layout& layout)
{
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

int32_t I32At(const uint8_t* bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

bool BuiltForNewLayout(uint8_t* info)
{
    int32_t date[3] = {I32At(info, kDateOffset), I32At(info, kDateOffset + 4), I32At(info, kDateOffset + 8)};
    if (date[0] < 1500)
        SolarHijriToGregorian(date);
    std::memcpy(info + kDateOffset, date, sizeof date);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date[0], date[1], date[2]);
    return std::strcmp(text, "20161221") >= 0;
}

int ReadBlock(const CConfigIo& io, const Layout& layout, int channel, std::vector<uint8_t>* block)
{
    block->assign(layout.channelBytes * (channel < 0 ? kChannelsPerBlock : 1), 0);
    return io.Read(layout.command, channel, block->data(), uint32_t(block->size()), kChannelReadMs);
}

void FillBlock(uint8_t* record, const std::vector<uint8_t>& block, const Layout& layout, int firstChannel,
               const uint8_t* date)
{
    const uint32_t total = uint32_t(CDigitalChannelCommands::kRecordBytes);
    std::memcpy(record, &total, 4);
    for (int n = 0; n < kChannelsPerBlock; ++n)
        CDigitalChannelCommands::FillChannel(record + 4 + size_t(firstChannel + n) * CDigitalChannelCommands::kChannelBytes,
                                             block.data() + size_t(n) * layout.channelBytes, &layout == &kNew, date);
}

}  // namespace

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
    if (io.Read(kDeviceInfoCommand, 0, info.data(), kInfoBytes, timeoutMs) < 1)
        return false;
    // Single channels are converted too, so that a device dated in the other calendar can be read.
    const bool newLayout = BuiltForNewLayout(info.data());
    const uint8_t* date = info.data() + kDateOffset;
    std::vector<uint8_t> block;
    if (channel >= 0) {
        if (!newLayout || ReadBlock(io, kNew, channel, &block) < 1)
            return false;
        FillChannel(out + 4 + size_t(channel) * kChannelBytes, block.data(), true, date);
        return true;
    }
    const Layout& layout = newLayout ? kNew : kOld;
    if (ReadBlock(io, layout, -1, &block) < 1)
        return false;
    FillBlock(out, block, layout, 0, date);
    if (newLayout && I32At(info.data(), kChannelCountOffset) > kChannelsPerBlock &&
        ReadBlock(io, layout, kSecondBlock, &block) >= 1)
        FillBlock(out, block, layout, kChannelsPerBlock, date);
    return true;
}

}  // namespace kxsdk
