#include "CUpgradeSession.h"

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"

CUpgradeSession::CUpgradeSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId,
                                 int64_t loginHandle, NetSdkUpgradeCallback callback, void* user)
    : CSession(std::move(link), handle, remoteId), loginHandle_(loginHandle), callback_(callback), user_(user) {}

std::shared_ptr<CUpgradeSession> CUpgradeSession::Open(const std::shared_ptr<CDeviceLink>& link, int64_t loginHandle,
                                                       uint32_t type, uint32_t length, NetSdkUpgradeCallback callback,
                                                       void* user, int* error) {
    wire::CByteWriter body;
    body.U32(type).U32(length);
    std::vector<uint8_t> payload;
    int status = link->Request(wire::kUpgradeOpen, body.Data(), 5000, &payload);
    uint32_t remoteId = 0;
    wire::CByteReader reader(payload.data(), payload.size());
    if (status == 0 && !reader.U32(&remoteId)) status = NET_SDK_ERR_TIMEOUT;
    if (status != 0) {
        *error = status;
        return nullptr;
    }
    auto session = std::make_shared<CUpgradeSession>(link, CNetSdk::Instance().NextHandle(), remoteId, loginHandle,
                                                     callback, user);
    auto sink = std::make_shared<PushSink>();
    std::weak_ptr<CUpgradeSession> weak = session;
    sink->onProgress = [weak](uint32_t total, uint32_t current) {
        auto self = weak.lock();
        if (self && self->callback_)
            self->callback_(self->loginHandle_, self->handle_, static_cast<int>(current), static_cast<int>(total),
                            self->user_);
    };
    link->AddSink(remoteId, sink);
    return session;
}

int CUpgradeSession::Close() {
    link_->RemoveSink(remoteId_);
    return 1;
}
