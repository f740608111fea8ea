/*
 * Uses the organisation tree's device text, so both name a device alike.
 */
#include "CAlarmDeviceName.h"

#include "store/DeviceInfo.h"
#include "widgets/COrgTreeItems.h"

QString CAlarmDeviceName::Of(const DEVICE_INFO& device)
{
    return COrgTreeItems::DeviceText(device);
}
