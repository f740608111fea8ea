/*
 * Opens a live stream on a device and passes its frames to a callback that may be registered after
 * the first frame arrives. Deliver, reached through the sink, parses a frame, then under mutex_
 * either stores it through KeepEarly or takes the callback and the stored frames, and calls out
 * after unlocking. SetCallback ends the storing for good by setting everCalled_.
 */
#include "CLiveStream.h"

#include "CDeviceLink.h"
#include "CNetSdk.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/CKxFrameParser.h"

CLiveStream::CLiveStream(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId)
    : CSession(std::move(link), handle, remoteId) {}

std::shared_ptr<CLiveStream> CLiveStream::Open(const std::shared_ptr<CDeviceLink>& link,
                                               const NET_SDK_STREAM_REQUEST& request, int waitMs, int* error) {
    const uint32_t remoteId = link->NewSessionId();
    auto stream = std::make_shared<CLiveStream>(link, CNetSdk::Instance().NextHandle(), remoteId);
    stream->sink_ = std::make_shared<PushSink>(true);
    // The stream owns the sink, so a strong pointer here would form a cycle and neither would be
    // freed; with a weak one, frames that arrive after the stream is gone are dropped.
    std::weak_ptr<CLiveStream> weak = stream;
    stream->sink_->onData = [weak](std::vector<uint8_t>& frame) {
        if (auto self = weak.lock()) self->Deliver(frame);
    };
    wire::CByteWriter body;
    body.U32(remoteId).U32(request.channel).U32(request.streamKind).U32(request.linkValue);
    int status = link->OpenWithSink(wire::kStreamOpen, remoteId, stream->sink_, body.Data(), waitMs, nullptr);
    if (status != 0) {
        *error = status;
        return nullptr;
    }
    return stream;
}

void CLiveStream::Deliver(std::vector<uint8_t>& frame) {
    wire::KxFrameInfo info;
    if (!wire::CKxFrameParser::Parse(frame.data(), frame.size(), &info)) {
        platform::OutputDebugString("NetSdkModule: malformed frame dropped");
        return;
    }
    NetSdkDataCallback callback;
    void* user;
    std::vector<EarlyFrame> kept;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (KeepEarly(frame, info.kind)) return;
        // The pair is copied and the store emptied under the lock, but the calls come after it: a
        // callback that calls SetCallback or RemoveCallback would otherwise lock mutex_ twice on
        // one thread.
        callback = callback_;
        user = user_;
        kept.swap(early_);
        earlyBytes_ = 0;
    }
    if (!callback) return;
    // The kept frames go first, on this thread like every other frame of the stream.
    for (EarlyFrame& early : kept) Call(early.bytes, early.kind, callback, user);
    Call(frame, info.kind, callback, user);
}

bool CLiveStream::KeepEarly(std::vector<uint8_t>& frame, uint32_t kind) {
    if (everCalled_) return false;
    if (early_.empty() && kind != 1) return true;   // nothing decodes before a key frame
    // With 7 MiB stored, a 2 MiB frame passes the 8 MiB limit and the store is emptied; the frame
    // is then kept only if it is a key frame (kind 1), so the store begins with one again. A key
    // frame goes in whatever its own size.
    if (earlyBytes_ + frame.size() > kEarlyBytes) {
        // Nobody takes the stream: start again at the next key frame.
        early_.clear();
        earlyBytes_ = 0;
        if (kind != 1) return true;
    }
    earlyBytes_ += frame.size();
    early_.push_back(EarlyFrame{std::move(frame), kind});
    return true;
}

void CLiveStream::Call(std::vector<uint8_t>& frame, uint32_t kind, NetSdkDataCallback callback, void* user) {
    NET_SDK_FRAME record{};
    record.type = kind;
    record.data = frame.data();
    record.length = static_cast<uint32_t>(frame.size());
    callback(handle_, &record, user);
}

int CLiveStream::SetCallback(NetSdkDataCallback callback, void* user) {
    if (!callback) return 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = callback;
        user_ = user;
        everCalled_ = true;
    }
    return 1;
}

int CLiveStream::RemoveCallback(NetSdkDataCallback callback, void* user) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both values must match the current registration. everCalled_ stays true after a removal,
        // so later frames are dropped, not stored.
        if (callback_ != callback || user_ != user) return 0;
        callback_ = nullptr;
        user_ = nullptr;
        early_.clear();
        earlyBytes_ = 0;
    }
    // A frame being delivered right now finishes before the caller may free its user data.
    link_->WaitForSink(remoteId_);
    return 1;
}

int CLiveStream::EnableAudio(bool enable) {
    wire::CByteWriter body;
    body.U32(remoteId_).U32(enable ? 1 : 0);
    int status = link_->Request(wire::kStreamAudio, body.Data(), 2000, nullptr);
    return status == 0 ? 1 : 0;
}

int CLiveStream::Close() {
    link_->RemoveSink(remoteId_);
    wire::CByteWriter body;
    body.U32(remoteId_);
    // A lost link counts as closed without a request; the second IsLost check covers a connection
    // that drops while the request is under way.
    int status = link_->IsLost() ? 0 : link_->Request(wire::kStreamClose, body.Data(), 2000, nullptr);
    return status == 0 || link_->IsLost() ? 1 : 0;
}
