#pragma once
// Device-command reads and writes of one login, with the restart rule of the writes that need it.

#include "kxsdk/CNetSdkApi.h"

#include <cstdint>

namespace kxsdk {

class CConfigIo {
public:
    CConfigIo(const CNetSdkApi& api, int64_t loginHandle) : m_api(api), m_login(loginHandle) {}

    // The network library's result: > 0 for most commands, non-zero for some. An answer whose length
    // is not `size` reads as 0, a failure for every command; the buffer changes only on success.
    int Read(uint32_t deviceCommand, int channel, void* buffer, uint32_t size, uint32_t timeoutMs) const;
    // The same for a read with a condition record.
    int ReadWithCondition(uint32_t deviceCommand, int channel, const void* condition, uint32_t conditionSize,
                          void* buffer, uint32_t size, uint32_t timeoutMs) const;
    int Write(uint32_t deviceCommand, int channel, const void* buffer, uint32_t size, uint32_t timeoutMs) const;
    // A write whose result -11401 asks for a restart: true when the write or the restart request succeeds.
    bool WriteWithRestart(uint32_t deviceCommand, int channel, const void* buffer, uint32_t size,
                          uint32_t timeoutMs) const;
    // Device control with code 0 (restart), 5000 ms.
    bool RequestRestart() const;

    const CNetSdkApi& Api() const { return m_api; }
    int64_t Login() const { return m_login; }

private:
    template <typename Call>
    int ReadWhole(void* buffer, uint32_t size, Call call) const;

    const CNetSdkApi& m_api;
    int64_t m_login;
};

constexpr int kRestartNeeded = -11401;

}  // namespace kxsdk
