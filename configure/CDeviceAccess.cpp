/*
 * Passes reads and writes to two client callbacks held by a single shared object, and turns their
 * result 0 into true. Without a callback Read and Write fail and Ask gives -1.
 */
#include "CDeviceAccess.h"

#include <cstring>

#include "ConfigureCodes.h"

CDeviceAccess& CDeviceAccess::Get()
{
    static CDeviceAccess access;
    return access;
}

void CDeviceAccess::SetCallbacks(ConfigureGetCallback get, ConfigureSetCallback set, quint64 user)
{
    m_get = get;
    m_set = set;
    m_user = user;
}

bool CDeviceAccess::Read(int command, int channel, void* buffer, int extra) const
{
    return m_get && m_get(command, channel, 0, buffer, m_user, extra) == 0;
}

bool CDeviceAccess::Write(int command, int channel, const void* record, int extra) const
{
    // The record travels as a 64-bit address. The cast through quint32 keeps a negative extra from
    // being sign-extended: -1 arrives as 4294967295.
    return m_set && m_set(command, channel, quint64(quintptr(record)), m_user, quint64(quint32(extra))) == 0;
}

int CDeviceAccess::Ask(int code, int channel, quint64 value, quint64 argument) const
{
    return m_set ? m_set(code, channel, value, m_user, argument) : -1;
}

bool CDeviceAccess::Summary(int* channels, int* alarms) const
{
    unsigned char summary[configure::kSummaryBytes] = {};
    if (!Read(configure::kSummary, 0, summary))
        return false;
    // Two 4-byte integers lead the summary: channels, then alarm inputs.
    std::memcpy(channels, summary, 4);
    std::memcpy(alarms, summary + 4, 4);
    return true;
}

int CDeviceAccess::ChannelCount() const
{
    int channels = 0, alarms = 0;
    if (!Summary(&channels, &alarms))
        return 0;
    // The count comes from the device, so it is held to a range that callers can loop over.
    return qBound(0, channels, configure::kMaxChannels);
}

int CDeviceAccess::AlarmInputCount() const
{
    int channels = 0, alarms = 0;
    if (!Summary(&channels, &alarms))
        return 0;
    return qBound(0, alarms, configure::kMaxChannels);
}
