#include "CAlarmDeviceName.h"

#include <cstring>

#include "store/DeviceInfo.h"

QString CAlarmDeviceName::Of(const DEVICE_INFO& device)
{
    const QString name = QString::fromUtf8(device.DevName, int(strnlen(device.DevName, sizeof(device.DevName))));
    return name.isEmpty() ? QString::fromUtf8(device.Adress, int(strnlen(device.Adress, sizeof(device.Adress)))) : name;
}
