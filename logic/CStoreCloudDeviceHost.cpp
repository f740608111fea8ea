/*
 * Carries out the changes of a cloud import directly on the data store and tells the login side
 * about device changes through optional hooks. An added or edited device is announced after the
 * store accepted it, a removed one before the store loses it; organisations have no hook.
 */
#include "logic/CStoreCloudDeviceHost.h"

#include "logic/CDeviceRef.h"
#include "store/COrgDataStore.h"

int CStoreCloudDeviceHost::AddDevice(DEVICE_INFO& device)
{
    const int id = COrgDataStore::GetInstance()->AddDevice(&device);
    if (id <= 0)
        return -1;
    device.ID = id;
    if (m_hooks.added)
        m_hooks.added(uint32_t(id));
    return 0;
}

int CStoreCloudDeviceHost::UpdateDevice(DEVICE_INFO& device)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    CDeviceRef stored(store->GetDeviceInfo(device.ID));
    if (!stored)
        return -1;
    // Compared before ModifyDevice, while the stored entry still holds the old values; only a
    // result of 1 leads to the connectionChanged hook.
    const int change = COrgDataStore::CompareDeviceInfo(device, *stored);
    const int result = store->ModifyDevice(device.ID, &device);
    if (result == 0 && change == 1 && m_hooks.connectionChanged)
        m_hooks.connectionChanged(uint32_t(device.ID));
    return result;
}

void CStoreCloudDeviceHost::DelDevice(DEVICE_INFO& device)
{
    if (m_hooks.removing)
        m_hooks.removing(uint32_t(device.ID));
    COrgDataStore::GetInstance()->DeleteDevice(device.ID);
}

int CStoreCloudDeviceHost::AddGroupOrg(ORG_INFO& org)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    // Any id other than 0 means the name is taken, so importing the same organisation twice adds
    // it once.
    if (store->GetOrgIdByName(org.OrgName) != 0)
        return -1;
    return store->AddOrg(org) > 0 ? 0 : -1;
}
