/*
 * Registers plain functions with the application core, through which it makes and deletes the
 * router and asks for a device's shown name; the name comes from the data store record.
 */
#include "logic/CLogicLayer.h"

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CPlayWndInfo.h"
#include "logic/CLogicMdl.h"
#include "store/COrgDataStore.h"

namespace {

CLogicMdl* CreateRouter()
{
    return new CLogicMdl();
}

void DeleteRouter(CLogicMdl* router)
{
    delete router;
}

}  // namespace

void CLogicLayer::Install()
{
    CGlobalContext::SetLogicMdlFactory(&CreateRouter, &DeleteRouter);
    CPlayWndInfo::SetDeviceNameLookup(&DeviceDisplayName);
}

bool CLogicLayer::DeviceDisplayName(uint32_t deviceId, QString& name)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(deviceId));
    if (!device)
        return false;
    const QString deviceName = QString::fromUtf8(device->DevName);
    name = deviceName.isEmpty() ? QString::fromUtf8(device->Adress)
                                : CInitLanguage::GetInstance()->GetString(deviceName);
    // The reference goes back only after the last read of the record's text fields; the not-found
    // path has none to give back.
    device->Release();
    return true;
}
