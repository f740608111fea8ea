/*
 * Reads a decoder's digital-channel table, changes one channel's first source and sends the table
 * back, so the other channels return as they were read. Bind does the range check and the device
 * calls, while PointAt only edits an entry in memory.
 */
#include "logic/CDecoderBinding.h"

#include <cstring>
#include <memory>

#include "logic/CNetSdkWrapper.h"
#include "logic/DigitalChannelRecords.h"
#include "store/DeviceInfo.h"

namespace {

constexpr uint32_t kCmdDigitalChannels = 49;
constexpr uint32_t kReadTimeoutMs = 1000;

}  // namespace

void CDecoderBinding::PointAt(VG_DIGITAL_CHANNEL& channel, const DEVICE_INFO& source, int32_t sourceChannel)
{
    channel.FirstWord = 1;
    channel.SecondWord = 0;
    channel.ThirdWord = 0;
    // The library writes only the first count sources: a channel that had none would keep none.
    if (channel.SourceCount == 0)
        channel.SourceCount = 1;
    VG_DIGITAL_SOURCE& first = channel.Sources[0];
    first.Enable = 1;
    // Each copy runs for the size of the destination field, so the matching DEVICE_INFO field must
    // be at least that long.
    std::memcpy(first.Address, source.Adress, sizeof first.Address);
    first.Port = uint32_t(source.Port);
    std::memcpy(first.UserName, source.UserName, sizeof first.UserName);
    std::memcpy(first.PassWord, source.PassWord, sizeof first.PassWord);
    first.ValueA = 0;
    first.ValueB = uint32_t(sourceChannel);
    first.AfterValueC = 0;
}

bool CDecoderBinding::Bind(const CNetSdkWrapper& net, int64_t decoderLogin, int32_t decoderChannel,
                           const DEVICE_INFO& source, int32_t sourceChannel)
{
    // The channel later indexes the table's array, so it is checked before any device call.
    if (decoderChannel < 0 || decoderChannel >= VG_DIGITAL_CHANNEL_CFG::kChannels)
        return false;
    auto table = std::make_unique<VG_DIGITAL_CHANNEL_CFG>();   // value-initialised: all zero
    // A failed read ends here; going on would send the decoder a table of zeros.
    if (!net.GetDevConfig(decoderLogin, kCmdDigitalChannels, uint32_t(decoderChannel), nullptr, table.get(),
                          kReadTimeoutMs, 0, 0))
        return false;
    PointAt(table->Channels[decoderChannel], source, sourceChannel);
    return net.SetDevConfig(decoderLogin, kCmdDigitalChannels, decoderChannel, table.get(), 0, 0);
}
