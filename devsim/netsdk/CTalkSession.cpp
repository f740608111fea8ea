/*
 * Carries audio both ways over one talk opened on the device. Incoming blocks reach OnAudio
 * through the sink and go to the callback without a copy; outgoing ones are checked, copied and
 * sent by Send under the same remote id. Close takes the sink out before it tells the device.
 */
#include "CTalkSession.h"

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "wire/CByteWriter.h"

CTalkSession::CTalkSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId,
                           NetSdkTalkCallback callback, void* user)
    : CSession(std::move(link), handle, remoteId), callback_(callback), user_(user) {}

std::shared_ptr<CTalkSession> CTalkSession::Open(const std::shared_ptr<CDeviceLink>& link,
                                                 NetSdkTalkCallback callback, void* user, uint32_t a, uint32_t b,
                                                 int* error) {
    const uint32_t remoteId = link->NewSessionId();
    auto session = std::make_shared<CTalkSession>(link, CNetSdk::Instance().NextHandle(), remoteId, callback, user);
    auto sink = std::make_shared<PushSink>();
    std::weak_ptr<CTalkSession> weak = session;
    // The weak pointer keeps the sink from holding the session alive; blocks that come after its
    // end are dropped.
    sink->onData = [weak](std::vector<uint8_t>& block) {
        if (auto self = weak.lock()) self->OnAudio(block);
    };
    wire::CByteWriter body;
    body.U32(remoteId).U32(a).U32(b);
    int status = link->OpenWithSink(wire::kTalkOpen, remoteId, sink, body.Data(), 3000, nullptr);
    if (status != 0) {
        *error = status;
        return nullptr;
    }
    return session;
}

void CTalkSession::OnAudio(std::vector<uint8_t>& block) {
    if (callback_)
        callback_(handle_, reinterpret_cast<const char*>(block.data()), static_cast<uint32_t>(block.size()), 0, user_);
}

int CTalkSession::Send(const char* data, uint32_t length) {
    // Blocks of 1 to 1048576 bytes pass; 1048577 is refused before anything is copied.
    if (!data || length == 0 || length > kMaxBlock) return 0;
    std::vector<uint8_t> block(data, data + length);
    // The result tells only what the link's Send reported; no status from the device is read,
    // unlike with the Request in Close.
    return link_->Send(wire::kTalkData, remoteId_, block, kSendTimeoutMs) ? 1 : 0;
}

int CTalkSession::Close() {
    link_->RemoveSink(remoteId_);
    if (link_->IsLost()) return 1;
    wire::CByteWriter body;
    body.U32(remoteId_);
    return link_->Request(wire::kTalkClose, body.Data(), 2000, nullptr) == 0 ? 1 : 0;
}
