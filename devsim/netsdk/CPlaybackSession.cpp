/*
 * Opens a recording on the device and forwards what it pushes to callbacks fixed at construction,
 * so no frame has to be stored for a late registration. Data is parsed first, to reject malformed
 * frames and to learn the kind; progress and end share one callback. The frame pointer goes to the
 * data callback without a copy.
 */
#include "CPlaybackSession.h"

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "platform/Platform.h"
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
    // SinkTo holds the session weakly, so after a failed open the session dies with this function
    // and late data is dropped.
    int status = OpenRecording(*link, wire::kPlaybackOpen, remoteId, SinkTo(session, true), mode, record, recordSize);
    if (status != 0) {
        *error = status;
        return nullptr;
    }
    return session;
}

void CPlaybackSession::OnData(std::vector<uint8_t>& frame) {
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
    // The end comes without a total, so the last one is repeated: after progress 500, 200 the
    // callback gets 500, 0xFFFFFFFF. With no progress before it, the total is 0.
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
    // On a lost link removing the sink is all there is to do, and it counts as success.
    if (link_->IsLost()) return 1;
    return link_->Request(wire::kPlaybackClose, body.Data(), 2000, nullptr) == 0 ? 1 : 0;
}
