/*
 * Points the cipher key, the user store and the role store at files in the test's own folder and
 * collects what they report. The stores are static, so the paths are set again before each test.
 */
#pragma once
// A temporary organisation folder with its own cipher key and account files.

#include "CStoreReport.h"
#include "testsupport/SourceFile.h"
#include "testsupport/TempFolder.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"

#include <gtest/gtest.h>

#include <string>

#include <QString>
#include <QStringList>

class AccountFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCipherKey::Instance().SetKeyFile(folder.File("Cipher.ini"));
        XMLUserInfo::SetPath(QString::fromStdString(UserPath()));
        XMLRoleInfo::SetPath(QString::fromStdString(RolePath()));
        // The list is static and still holds the reports of the test before.
        s_reports.clear();
        CStoreReport::SetHandler([](const QString& text) { s_reports << text; });
    }
    // Without this the handler would outlive the test and go on filling the shared list.
    void TearDown() override { CStoreReport::SetHandler(nullptr); }

    // A golden file of this folder, as TinyXML prints it.
    static std::string Golden(const std::string& name)
    {
        return TempFolder::Read(SourceFile("store/users/tests/golden/" + name));
    }

    std::string UserPath() const { return folder.File("userinfo.xml"); }
    std::string RolePath() const { return folder.File("roleinfo.xml"); }

    TempFolder folder;
    // Static because the report handler is a lambda without captures and cannot reach a member of
    // the fixture object.
    static inline QStringList s_reports;
};
