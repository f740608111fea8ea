#pragma once
// The organisation data store of a test tree: a fresh data file in its Organization folder, the
// cipher key beside it, loaded; and its release at the end.

#include <QString>

#include "app/CCipherKey.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/XMLDeviceInfo.h"

inline void OpenOrgStore(const QString& organizationFolder)
{
    CCipherKey::Instance().SetKeyFile((organizationFolder + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(organizationFolder);
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore::ReleaseInstance();
    COrgDataStore::GetInstance()->LoadAll();
}

inline void CloseOrgStore()
{
    COrgDataStore::ReleaseInstance();
    StoreEnvironment::SetOrgFolder(QString());
}
