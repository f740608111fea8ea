#pragma once
// A throw-away organisation folder for the data stores, with its own cipher key.

#include "app/CCipherKey.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/SourceFile.h"
#include "testsupport/TempQtFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <string>

class StoreTestTree : public TempQtFolder {
public:
    StoreTestTree() : TempQtFolder("Organization")
    {
        QFile key(Root() + "/Cipher.ini");
        key.open(QIODevice::WriteOnly);
        key.write("[Cipher]\nKey=0123456789ABCDEF\n");
        key.close();
        CCipherKey::Instance().SetKeyFile((Root() + "/Cipher.ini").toStdString());
        StoreEnvironment::SetOrgFolder(Org());
    }
    ~StoreTestTree()
    {
        StoreEnvironment::SetOrgFolder(QString());
        StoreEnvironment::ClearStorageSettings();
    }

    QString Org() const { return Base(); }
    // The organisation store on this folder, loaded from a default device file.
    COrgDataStore* LoadDefaultStore() const
    {
        XMLDeviceInfo::CreateDefaultFile();
        COrgDataStore* store = COrgDataStore::GetInstance();
        store->LoadAll();
        return store;
    }
    // Adds a device of `channels` channels to the loaded store; its id, or a negative error.
    static int AddDevice(const char* name, const char* address, int channels)
    {
        DEVICE_INFO device;
        std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
        std::strncpy(device.Adress, address, sizeof(device.Adress) - 1);
        device.TotalChannel = channels;
        return COrgDataStore::GetInstance()->AddDevice(&device, false);
    }
    std::string PathText(const QString& relative) const { return Path(relative).toStdString(); }

    // Files of the organisation folder, so a test can tell that a save left no temporary file behind.
    QStringList Files() const { return QDir(Org()).entryList(QDir::Files, QDir::Name); }

    static QByteArray Golden(const char* name)
    {
        QFile file(QString::fromStdString(SourceFile(std::string("store/tests/golden/") + name)));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};
