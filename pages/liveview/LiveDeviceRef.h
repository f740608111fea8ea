#pragma once
// A device record of the data store held for one scope; its reference goes back at the end.

#include <memory>

#include <QString>

#include "store/COrgDataStore.h"

struct LiveDeviceReleaser {
    void operator()(DEVICE_INFO* device) const
    {
        if (device)
            device->Release();
    }
};
using LiveDeviceRef = std::unique_ptr<DEVICE_INFO, LiveDeviceReleaser>;

inline LiveDeviceRef FetchLiveDevice(long devId)
{
    return LiveDeviceRef(COrgDataStore::GetInstance()->GetDeviceInfo(static_cast<int>(devId)));
}

// Text of a fixed, zero-padded UTF-8 field.
inline QString LiveFieldText(const char* text, size_t size)
{
    size_t len = 0;
    while (len < size && text[len])
        ++len;
    return QString::fromUtf8(text, int(len));
}

// Key of a channel in the data store's run-time tables and in the rights maps.
inline QString LiveChannelKey(long devId, int channel)
{
    return QStringLiteral("%1:%2").arg(devId).arg(channel);
}

inline bool IsIpcStyle(int devType)
{
    return devType == 2 || devType == 3 || devType == 9;
}
