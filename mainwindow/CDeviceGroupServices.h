#pragma once
// The one way the pages, the host control channel and the login module's cloud imports add, change
// and delete devices and organisations: each operation changes the data store, tells the logic layer
// so that its login list follows, and raises the main window's signals so that every tree follows.
// Also the daily synchronisation of the devices' clocks.

#include <cstdint>

#include <QDateTime>

#include "store/DeviceInfo.h"
#include "store/OrgInfo.h"

class FatherTabWidget;

class CDeviceGroupServices {
public:
    explicit CDeviceGroupServices(FatherTabWidget& window) : m_window(window) {}

    // 0 with the new id in the store, or -1 when the store refused the device (its organisation is unknown).
    int Add(DEVICE_INFO& device, bool keepInFile = true);
    // Logged out first when it is logged in or disconnected.
    void Delete(const DEVICE_INFO& device);
    // 0, -1 for a device the store does not know, or the store's refusal; a changed login logs it in again.
    int Change(DEVICE_INFO& device);
    // 0, or -1 when an organisation of that name exists or the store refused it.
    int AddGroup(ORG_INFO& org);
    int ChangeGroup(const ORG_INFO& org);
    // With its sub-organisations and their devices, which are logged out first.
    void DeleteGroup(const ORG_INFO& org);
    static void LogIn(int deviceId);

    // Due at `now` by System/isCheck, CheckDate (0 every day, 1-7 Monday to Sunday) and CheckTime.
    static bool TimeSyncDue(const QDateTime& now);
    // Notification 278 for every device with a login handle; the number sent.
    int SyncDeviceClocks();

private:
    void NotifyLoginList(uint32_t id, int devId);
    void LoginOutDevice(int devId, int64_t loginHandle, int vendor);

    FatherTabWidget& m_window;
};
