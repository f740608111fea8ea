#include "kxsdk/CConfigIo.h"

namespace kxsdk {

int CConfigIo::Read(uint32_t deviceCommand, int channel, void* buffer, uint32_t size, uint32_t timeoutMs) const
{
    int returned = 0;
    return m_api.getConfig(m_login, int(deviceCommand), channel, buffer, int(size), &returned, int(timeoutMs));
}

int CConfigIo::Write(uint32_t deviceCommand, int channel, const void* buffer, uint32_t size,
                     uint32_t timeoutMs) const
{
    return m_api.setConfig(m_login, int(deviceCommand), channel, buffer, int(size), int(timeoutMs));
}

bool CConfigIo::WriteWithRestart(uint32_t deviceCommand, int channel, const void* buffer, uint32_t size,
                                 uint32_t timeoutMs) const
{
    const int result = Write(deviceCommand, channel, buffer, size, timeoutMs);
    if (result > 0)
        return true;
    return result == kRestartNeeded && RequestRestart();
}

bool CConfigIo::RequestRestart() const
{
    return uint8_t(m_api.deviceControl(m_login, 0, 5000)) > 0;   // the low byte carries the answer
}

}  // namespace kxsdk
