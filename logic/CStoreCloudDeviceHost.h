#pragma once
// The cloud import's device host while no main window serves it: the data store directly, with the
// login module told of every device added, changed or about to be removed (as the main window tells
// it through notifications 203, 205 and 204), on the module's own thread.

#include <cstdint>
#include <functional>

#include "logic/ICloudDeviceHost.h"

class CStoreCloudDeviceHost : public ICloudDeviceHost {
public:
    struct Hooks {
        std::function<void(uint32_t deviceId)> added;
        std::function<void(uint32_t deviceId)> connectionChanged;
        // Logs the device out and forgets it, before the store removes it.
        std::function<void(uint32_t deviceId)> removing;
    };

    explicit CStoreCloudDeviceHost(Hooks hooks) : m_hooks(std::move(hooks)) {}

    int AddDevice(DEVICE_INFO& device) override;
    int UpdateDevice(DEVICE_INFO& device) override;
    void DelDevice(DEVICE_INFO& device) override;
    int AddGroupOrg(ORG_INFO& org) override;

private:
    Hooks m_hooks;
};
