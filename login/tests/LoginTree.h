#pragma once
// A throw-away runtime tree for the login: <root>/bin is the program's folder, beside it the
// organisation folder with its own cipher key, a global context read from it and the stores
// pointed at it.

#include "CStoreReport.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "testsupport/TempQtFolder.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

#include <memory>

class LoginTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.MakeFolder("bin");
        tree.MakeFolder("Organization");
        CCipherKey::Instance().SetKeyFile(Org("Cipher.ini").toStdString());
        StoreEnvironment::SetOrgFolder(tree.Path("Organization"));
        XMLUserInfo::SetPath(Org("userinfo.xml"));
        XMLRoleInfo::SetPath(Org("roleinfo.xml"));
        s_reports.clear();
        CStoreReport::SetHandler([](const QString& text) { s_reports << text; });
        MakeContext();
    }
    void TearDown() override
    {
        CStoreReport::SetHandler(nullptr);
        COrgDataStore::ReleaseInstance();
        StoreEnvironment::SetOrgFolder(QString());
    }

    // A fresh context, as the program builds it at start from the files now in the tree.
    void MakeContext() { context = std::make_unique<CGlobalContext>(tree.Path("bin")); }

    QString Org(const QString& name) const { return tree.Path("Organization/" + name); }
    QString Setting(const QString& key) const
    {
        QSettings ini(Org("Config.ini"), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        return ini.value(key).toString();
    }
    bool HasSetting(const QString& key) const
    {
        QSettings ini(Org("Config.ini"), QSettings::IniFormat);
        return ini.contains(key);
    }
    void SetSettings(const QList<QPair<QString, QString>>& values) const
    {
        QSettings ini(Org("Config.ini"), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        for (const auto& value : values)
            ini.setValue(value.first, value.second);
    }
    COrgDataStore& Store() { return *COrgDataStore::GetInstance(); }

    TempQtFolder tree;
    std::unique_ptr<CGlobalContext> context;
    static inline QStringList s_reports;
};
