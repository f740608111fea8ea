#pragma once
// Binds a source device's channel to one output channel of a decoder: the decoder's digital-channel
// table is read, that channel's first source is pointed at the source device, and the table goes
// back to the decoder.

#include <cstdint>

class CNetSdkWrapper;
struct DEVICE_INFO;
struct VG_DIGITAL_CHANNEL;

class CDecoderBinding {
public:
    // True when the decoder took the changed table; a channel outside the table fails at once.
    static bool Bind(const CNetSdkWrapper& net, int64_t decoderLogin, int32_t decoderChannel,
                     const DEVICE_INFO& source, int32_t sourceChannel);
    // The channel enabled with the source as its first entry.
    static void PointAt(VG_DIGITAL_CHANNEL& channel, const DEVICE_INFO& source, int32_t sourceChannel);
};
