#include "CPlaybackSession.h"

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/CKxFrameParser.h"

CPlaybackSession::CPlaybackSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId,
                                   Callbacks callbacks)
    : CSession(std::move(link), handle, remoteId), callbacks_(callbacks) {}

std::shared_ptr<CPlaybackSession> CPlaybackSession::Open(const std::shared_ptr<CDeviceLink>& link, uint32_t mode,
                                                         const void* record, size_t recordSize, Callbacks callbacks,
                                                         int* error) {
    const uint32_t remoteId = link->NewSessionId();
    auto session = std::make_shared<CPlaybackSession>(link, CNetSdk::Instance().NextHandle(), remoteId, callbacks);
    auto sink = std::make_shared<PushSink>();
    std::weak_ptr<CPlaybackSession> weak = session;
    sink->onData = [weak](std::vector<uint8_t>& frame) {
        if (auto self = weak.lock()) self->OnFrame(frame);
    };
    sink->onProgress = [weak](uint32_t t, uint32_t c) {
        if (auto self = weak.lock()) self->OnProgress(t, c);
    };
    sink->onEnd = [weak] {
        if (auto self = weak.lock()) self->OnEnd();
    };
    link->AddSink(remoteId, sink);
    wire::CByteWriter body;
    body.U32(remoteId).U32(mode).Bytes(record, recordSize);
    std::vector<uint8_t> payload;
    int status = link->Request(wire::kPlaybackOpen, body.Data(), 5000, &payload);
    uint32_t total = 0;
    wire::CByteReader reader(payload.data(), payload.size());
    if (status == 0 && !reader.U32(&total)) status = NET_SDK_ERR_MALFORMED;
    if (status != 0) {
        link->RemoveSink(remoteId);
        *error = status;
        return nullptr;
    }
    (void)total;  // the device's first progress message carries it to the callbacks' thread
    return session;
}

void CPlaybackSession::OnFrame(std::vector<uint8_t>& frame) {
    wire::KxFrameInfo info;
    if (!wire::CKxFrameParser::Parse(frame.data(), frame.size(), &info)) {
        platform::OutputDebugString("NetSdkModule: malformed playback frame dropped");
        return;
    }
    if (callbacks_.data)
        callbacks_.data(handle_, info.kind, frame.data(), static_cast<uint32_t>(frame.size()), callbacks_.dataUser);
}

void CPlaybackSession::OnProgress(uint32_t total, uint32_t current) {
    lastTotal_ = total;
    if (callbacks_.progress) callbacks_.progress(handle_, total, current, callbacks_.progressUser);
}

void CPlaybackSession::OnEnd() {
    if (callbacks_.progress) callbacks_.progress(handle_, lastTotal_, 0xFFFFFFFFu, callbacks_.progressUser);
}

int CPlaybackSession::Control(int code, int value) {
    wire::CByteWriter body;
    body.U32(remoteId_).I32(code).I32(value);
    return link_->Request(wire::kPlaybackControl, body.Data(), 2000, nullptr) == 0 ? 1 : 0;
}

int CPlaybackSession::Close() {
    link_->RemoveSink(remoteId_);
    wire::CByteWriter body;
    body.U32(remoteId_);
    if (link_->IsLost()) return 1;
    return link_->Request(wire::kPlaybackClose, body.Data(), 2000, nullptr) == 0 ? 1 : 0;
}
