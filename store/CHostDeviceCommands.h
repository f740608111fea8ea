#pragma once
// The host's device hand-over: "VAD_AddDevice" turns its devices into data-store devices that
// are then logged in; "VAD_ClrDevice" deletes every device. A handed-over device is held for the
// run only, under the id it had before; one the store holds already is taken as that device.

#include <QJsonObject>

#include "store/DeviceInfo.h"

class CHostMainWindow;

class CHostDeviceCommands {
public:
    // The record of one handed-over device; texts too long for their fields are cut after a
    // whole character, missing keys give empty texts and 0.
    static DEVICE_INFO BuildDevice(const QJsonObject& element);
    // The id of the device `device` became or was taken for; 0 when the store refused it.
    static int TakeDevice(DEVICE_INFO& device, CHostMainWindow& window);
    static void AddDevices(const QJsonObject& command, CHostMainWindow& window);
    static void ClearDevices(CHostMainWindow& window);
    // Hands the two commands above to the host control channel; start-up calls it before listening.
    static void Install();
};
