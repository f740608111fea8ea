#pragma once
// Configuration reads and writes by client command number: the raw pass-through, and the choice of
// the command family that converts between the client's record and the device records.

#include "kxsdk/CNetSdkApi.h"

#include <cstdint>

namespace kxsdk {

class CConfigDispatch {
public:
    static bool Read(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel, void* condition,
                     void* record, uint32_t length, uint32_t timeoutMs, uint32_t selector, bool raw);
    static bool Write(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel, void* record,
                      uint32_t length, int32_t selector, bool raw);

private:
    // The device command unchanged with the caller's buffer of `length` bytes; every copy is bound
    // by that length. True only for a device result above 0; false without a device call for a null
    // buffer or a length of 0 (what the exports pass).
    static bool ReadRaw(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel, void* record,
                        uint32_t length, uint32_t timeoutMs);
    static bool WriteRaw(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel,
                         const void* record, uint32_t length);
};

}  // namespace kxsdk
