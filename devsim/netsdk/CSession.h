#pragma once
// Something opened on a login and addressed by its own handle: a live stream, a playback, a
// download, a talk or an upgrade. The device knows it by `remoteId`.

#include <cstdint>
#include <memory>

class CDeviceLink;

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
    std::shared_ptr<CDeviceLink> link_;
    const int64_t handle_;
    const uint32_t remoteId_;
};
