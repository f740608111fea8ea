#pragma once
// A device record of the data store held for the time of one operation: the lookup's reference is
// given back when the holder goes.

#include <cstdint>

struct DEVICE_INFO;

class CDeviceRef {
public:
    // Takes over the reference of a looked-up record (null allowed).
    explicit CDeviceRef(DEVICE_INFO* device) : m_device(device) {}
    // Looks the device up by id.
    explicit CDeviceRef(uint32_t deviceId);
    ~CDeviceRef();
    CDeviceRef(const CDeviceRef&) = delete;
    CDeviceRef& operator=(const CDeviceRef&) = delete;

    DEVICE_INFO* operator->() const { return m_device; }
    DEVICE_INFO& operator*() const { return *m_device; }
    explicit operator bool() const { return m_device != nullptr; }

private:
    DEVICE_INFO* m_device;
};
