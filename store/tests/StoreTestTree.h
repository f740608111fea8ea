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
