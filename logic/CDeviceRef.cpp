/*
 * Fetches a device record from the data store by id and gives its reference back on destruction,
 * unless the lookup found none.
 */
#include "logic/CDeviceRef.h"

#include "store/COrgDataStore.h"

CDeviceRef::CDeviceRef(uint32_t deviceId) : m_device(COrgDataStore::GetInstance()->GetDeviceInfo(int(deviceId))) {}

CDeviceRef::~CDeviceRef()
{
    if (m_device)
        m_device->Release();
}
