#pragma once
// A runtime tree for the main window: a temporary organisation folder, the staged skin of a style,
// every menu right, and the program's global context pointed at them.

#include <gtest/gtest.h>

#include "Tessela.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/QtEventWait.h"
#include "testsupport/TempQtFolder.h"

class MainWindowTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.MakeFolder("Organization");
        StoreEnvironment::SetOrgFolder(tree.Path("Organization"));
        Program().OrgPath = tree.Path("Organization");
        Program().MenuRights = 0xFFFF;
        Program().OpenTabCount = 0;
        UseSkin(1);
    }
    void TearDown() override
    {
        COrgDataStore::ReleaseInstance();
        StoreEnvironment::SetOrgFolder(QString());
        Program().OrgPath.clear();
    }

    static CGlobalContext& Program() { return *CGlobalContext::GetInstance(); }

    static void UseSkin(int style)
    {
        const QString skin = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) +
                             (style == 1 ? QStringLiteral("/ResourcesBlank") : QStringLiteral("/ResourcesWhite"));
        Program().Style = style;
        Program().ResourcePath = skin;
        Program().QssPath = skin + QStringLiteral("/Qss");
    }

    // The tree's data store loaded with its default file and the administrator logged in with every channel
    // right; the grid reads the staged English texts.
    void OpenAsAdmin()
    {
        CCipherKey::Instance().SetKeyFile(tree.Path("Organization/Cipher.ini").toStdString());
        XMLDeviceInfo::CreateDefaultFile();
        COrgDataStore::GetInstance()->LoadAll();
        Program().CurrentUser = QStringLiteral("admin");
        Program().ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
        CTessela::SetLanguageFile(QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) + "/Language/en.ini");
    }

    template <typename Pred>
    static bool WaitFor(Pred done, int ms = 3000)
    {
        return WaitWithEvents(done, ms);
    }

    TempQtFolder tree;
};
