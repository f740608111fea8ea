#pragma once
// Where the devices and organisations of an imported cloud account go: the main window's device
// and organisation operations. The login module calls them on its own thread.

struct DEVICE_INFO;
struct ORG_INFO;

class ICloudDeviceHost {
public:
    virtual ~ICloudDeviceHost() = default;

    // 0 after the data store took the device (its new id written into `device.ID`), -1 when refused.
    virtual int AddDevice(DEVICE_INFO& device) = 0;
    // Replaces the device of `device.ID`; 0, or -1 when the store refused it.
    virtual int UpdateDevice(DEVICE_INFO& device) = 0;
    // Logs the device out when needed and removes it.
    virtual void DelDevice(DEVICE_INFO& device) = 0;
    // 0 after adding the organisation, -1 when one of that name exists.
    virtual int AddGroupOrg(ORG_INFO& org) = 0;

    // The main window publishes itself here once it exists (and Set(nullptr) before it goes away);
    // until then the login module works on the data store itself.
    static void Set(ICloudDeviceHost* host);
    static ICloudDeviceHost* Get();
};
