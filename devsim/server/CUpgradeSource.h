#pragma once
// A firmware upgrade as the device reports it: progress from 0 to 100 over two seconds, then the end.

#include <cstdint>
#include <memory>

#include "CStreamPump.h"

class CDeviceConnection;
struct DeviceFaults;

class CUpgradeSource : public CMediaSource {
public:
    CUpgradeSource(uint32_t id, std::weak_ptr<CDeviceConnection> connection, const DeviceFaults* faults);
    int64_t Pump(int64_t nowMs) override;

    static constexpr uint32_t kSteps = 100;
    static constexpr int64_t kStepMs = 20;

private:
    const uint32_t id_;
    const DeviceFaults* faults_;
    std::weak_ptr<CDeviceConnection> connection_;
    uint32_t step_ = 0;
};
