#pragma once
// Something opened on a login and addressed by its own handle: a live stream, a playback, a
// download, a talk or an upgrade. The device knows it by `remoteId`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CDeviceLink.h"

class CSession {
public:
    CSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId)
        : link_(std::move(link)), handle_(handle), remoteId_(remoteId) {}
    virtual ~CSession() = default;
    // Stops the delivery of its data and tells the device; 1 ok, else an error code.
    virtual int Close() = 0;
    const std::shared_ptr<CDeviceLink>& Link() const { return link_; }
    int64_t Handle() const { return handle_; }
    uint32_t RemoteId() const { return remoteId_; }

protected:
    // A sink that hands data, progress and end to the session's OnData, OnProgress and OnEnd for as
    // long as the session lives. `carriesFrames`: a slow consumer loses the oldest frames.
    template <typename Session>
    static std::shared_ptr<PushSink> SinkTo(const std::shared_ptr<Session>& session, bool carriesFrames) {
        auto sink = std::make_shared<PushSink>(carriesFrames);
        std::weak_ptr<Session> weak = session;
        sink->onData = [weak](std::vector<uint8_t>& bytes) {
            if (auto self = weak.lock()) self->OnData(bytes);
        };
        sink->onProgress = [weak](uint32_t total, uint32_t current) {
            if (auto self = weak.lock()) self->OnProgress(total, current);
        };
        sink->onEnd = [weak] {
            if (auto self = weak.lock()) self->OnEnd();
        };
        return sink;
    }
    // Opens a playback or download (`type`) of a record file or time span (`mode` wire::kByFile
    // or wire::kByTime with its record) with `sink` in place; 0 or the error. The total the device
    // announced goes to `total` when given.
    static int OpenRecording(CDeviceLink& link, uint16_t type, uint32_t remoteId, std::shared_ptr<PushSink> sink,
                             uint32_t mode, const void* record, size_t recordSize, uint32_t* total = nullptr);

    std::shared_ptr<CDeviceLink> link_;
    const int64_t handle_;
    const uint32_t remoteId_;
};
