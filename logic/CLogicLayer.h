#pragma once
// What the logic layer hands over to the application core at start-up: how the global context makes
// and deletes the router, and how a window record finds the shown name of its device.

#include <cstdint>

#include <QString>

class CLogicLayer {
public:
    // Once, before the first CGlobalContext::GetLogicMdl.
    static void Install();

    // A device's name as the windows show it: its translation, or its address when the name is empty;
    // false for a device the data store does not hold.
    static bool DeviceDisplayName(uint32_t deviceId, QString& name);
};
