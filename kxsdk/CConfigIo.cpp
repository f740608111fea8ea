#include "kxsdk/CConfigIo.h"

#include <cstring>
#include <vector>

namespace kxsdk {

// The answer lands in a copy of the caller's buffer and reaches it only when it has the record's
// length: a shorter one would leave the rest zeroed and pass for the device's settings.
template <typename Call>
int CConfigIo::ReadWhole(void* buffer, uint32_t size, Call call) const
{
    std::vector<uint8_t> answer(size);
    if (buffer && size > 0)
        std::memcpy(answer.data(), buffer, size);
    int returned = 0;
    const int result = call(buffer ? answer.data() : nullptr, &returned);
    if (result <= 0)
        return result;
    if (size > 0 && uint32_t(returned) != size)
        return 0;
    if (buffer && size > 0)
        std::memcpy(buffer, answer.data(), size);
    return result;
}

int CConfigIo::Read(uint32_t deviceCommand, int channel, void* buffer, uint32_t size, uint32_t timeoutMs) const
{
    return ReadWhole(buffer, size, [&](void* answer, int* returned) {
        return m_api.getConfig(m_login, int(deviceCommand), channel, answer, int(size), returned, int(timeoutMs));
    });
}

int CConfigIo::ReadWithCondition(uint32_t deviceCommand, int channel, const void* condition, uint32_t conditionSize,
                                 void* buffer, uint32_t size, uint32_t timeoutMs) const
{
    return ReadWhole(buffer, size, [&](void* answer, int* returned) {
        return m_api.getConfigV2(m_login, int(deviceCommand), channel, condition, int(conditionSize), answer,
                                 int(size), returned, int(timeoutMs));
    });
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
