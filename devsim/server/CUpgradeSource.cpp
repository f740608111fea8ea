/*
 * Sends one progress message per pump call and closes the session after the last; while the device
 * is silent the step stands still and resumes later.
 */
#include "CUpgradeSource.h"

#include "CDeviceConnection.h"
#include "DeviceFaults.h"
#include "wire/CByteWriter.h"
#include "wire/CWireMessage.h"

CUpgradeSource::CUpgradeSource(uint32_t id, std::weak_ptr<CDeviceConnection> connection, const DeviceFaults* faults)
    : id_(id), connection_(std::move(connection)), faults_(faults) {}

int64_t CUpgradeSource::Pump(int64_t nowMs) {
    auto connection = connection_.lock();
    if (!connection || !connection->Alive()) return -1;
    if (faults_->silent) return nowMs + kStepMs;
    wire::CByteWriter body;
    body.U32(kSteps).U32(step_);
    connection->Push(wire::CWireMessage::Build(wire::kProgress, id_, body.Data()), false);
    // Steps 0 to 100 make 101 messages; the end follows step 100 in the same call.
    if (step_++ >= kSteps) {
        connection->Push(wire::CWireMessage::Build(wire::kSessionEnd, id_, nullptr, 0), false);
        return -1;
    }
    return nowMs + kStepMs;
}
