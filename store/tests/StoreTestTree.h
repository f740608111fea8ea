#pragma once
// A throw-away organisation folder for the data stores, with its own cipher key.

#include "app/CCipherKey.h"
#include "store/StoreEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

class StoreTestTree {
public:
    StoreTestTree()
    {
        QDir(m_dir.path()).mkpath("Organization");
        QFile key(m_dir.path() + "/Cipher.ini");
        key.open(QIODevice::WriteOnly);
        key.write("[Cipher]\nKey=0123456789ABCDEF\n");
        key.close();
        CCipherKey::Instance().SetKeyFile((m_dir.path() + "/Cipher.ini").toStdString());
        StoreEnvironment::SetOrgFolder(Org());
    }
    ~StoreTestTree()
    {
        StoreEnvironment::SetOrgFolder(QString());
        StoreEnvironment::ClearStorageSettings();
    }

    QString Root() const { return m_dir.path(); }
    QString Org() const { return m_dir.path() + "/Organization"; }
    QString Path(const QString& relative) const { return Org() + "/" + relative; }
    std::string PathText(const QString& relative) const { return Path(relative).toStdString(); }

    void Write(const QString& relative, const QByteArray& content) const
    {
        QFile file(Path(relative));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }

    QByteArray Read(const QString& relative) const
    {
        QFile file(Path(relative));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    bool Exists(const QString& relative) const { return QFile::exists(Path(relative)); }

    // Files of the organisation folder, so a test can tell that a save left no temporary file behind.
    QStringList Files() const { return QDir(Org()).entryList(QDir::Files, QDir::Name); }

    static QByteArray Golden(const char* name)
    {
        const char* source = std::getenv("RURIVI_SOURCE");
        QFile file(QString("%1/store/tests/golden/%2").arg(source ? source : ".", name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    QTemporaryDir m_dir;
};
