#pragma once
// How the alarm windows name a device: its name, its address when the name is empty.

#include <QString>

struct DEVICE_INFO;

class CAlarmDeviceName {
public:
    static QString Of(const DEVICE_INFO& device);
};
