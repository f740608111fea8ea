/*
 * Starts an upgrade on the device and turns the progress it pushes into callbacks. The sink gets a
 * progress handler, which reaches the session through a weak pointer and does nothing once the
 * session is gone.
 */
#include "CUpgradeSession.h"

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "wire/CByteWriter.h"

CUpgradeSession::CUpgradeSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId,
                                 int64_t loginHandle, NetSdkUpgradeCallback callback, void* user)
    : CSession(std::move(link), handle, remoteId), loginHandle_(loginHandle), callback_(callback), user_(user) {}

std::shared_ptr<CUpgradeSession> CUpgradeSession::Open(const std::shared_ptr<CDeviceLink>& link, int64_t loginHandle,
                                                       uint32_t type, uint32_t length, NetSdkUpgradeCallback callback,
                                                       void* user, int* error) {
    const uint32_t remoteId = link->NewSessionId();
    auto session = std::make_shared<CUpgradeSession>(link, CNetSdk::Instance().NextHandle(), remoteId, loginHandle,
                                                     callback, user);
    auto sink = std::make_shared<PushSink>();
    std::weak_ptr<CUpgradeSession> weak = session;
    sink->onProgress = [weak](uint32_t total, uint32_t current) {
        auto self = weak.lock();
        // The order turns round here: the sink reports the total first, the callback takes the
        // current value first, so total 100 and current 40 arrive as 40, 100. The login's handle
        // goes ahead of the session's own.
        if (self && self->callback_)
            self->callback_(self->loginHandle_, self->handle_, static_cast<int>(current), static_cast<int>(total),
                            self->user_);
    };
    wire::CByteWriter body;
    body.U32(remoteId).U32(type).U32(length);
    int status = link->OpenWithSink(wire::kUpgradeOpen, remoteId, sink, body.Data(), 5000, nullptr);
    if (status != 0) {
        *error = status;
        return nullptr;
    }
    return session;
}

int CUpgradeSession::Close() {
    // Only the local delivery stops; no request goes to the device, so the result is 1 even on a
    // lost link.
    link_->RemoveSink(remoteId_);
    return 1;
}
