#pragma once
// The P2P port-mapping library, bound by name from the folder of this library; optional: without it
// every call answers with failure.

#include <cstdint>

namespace kxsdk {

struct CP2PTspApi {
    using DelPortFn = int (*)(int64_t serverHandle, uint32_t port);
    using GetLogDataFn = int (*)(int maxLength, int* length, char* buffer, int timeoutMs);

    DelPortFn delPort = nullptr;
    GetLogDataFn getLogData = nullptr;

    static const CP2PTspApi& Get();
};

}  // namespace kxsdk
