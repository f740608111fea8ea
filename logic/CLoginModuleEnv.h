#pragma once
// What the login module takes besides the application's objects: the clock of its alarm times, the
// P2P poller's pause and where imported cloud devices go. The defaults are the program's own.

#include <chrono>
#include <cstdint>
#include <functional>

class ICloudDeviceHost;

struct CLoginModuleEnv {
    // Seconds since 1970; empty: the system clock.
    std::function<uint32_t()> clock;
    std::chrono::milliseconds p2pPollInterval{300000};
    // Null: the main window's host, or the data store while there is none.
    ICloudDeviceHost* deviceHost = nullptr;
};
