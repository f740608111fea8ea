#pragma once
// The host's device hand-over: "VAD_AddDevice" turns its devices into data-store devices that
// are then logged in; "VAD_ClrDevice" deletes every device.

#include <QJsonObject>

#include "store/DeviceInfo.h"

class CHostMainWindow;

class CHostDeviceCommands {
public:
    // The record of one handed-over device; texts too long for their fields are cut after a
    // whole character, missing keys give empty texts and 0.
    static DEVICE_INFO BuildDevice(const QJsonObject& element);
    static void AddDevices(const QJsonObject& command, CHostMainWindow& window);
    static void ClearDevices(CHostMainWindow& window);
};
