#pragma once
// A runtime tree for the main window: a temporary organisation folder, the staged skin of a style,
// every menu right, and the program's global context pointed at them. Open before use, Close after.

#include "Tessela.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/TempQtFolder.h"

class MainWindowRuntime {
public:
    void Open()
    {
        tree.MakeFolder("Organization");
        StoreEnvironment::SetOrgFolder(tree.Path("Organization"));
        Program().OrgPath = tree.Path("Organization");
        Program().MenuRights = 0xFFFF;
        Program().OpenTabCount = 0;
        UseSkin(1);
    }
    void Close()
    {
        COrgDataStore::ReleaseInstance();
        StoreEnvironment::SetOrgFolder(QString());
        Program().OrgPath.clear();
    }

    static CGlobalContext& Program() { return *CGlobalContext::GetInstance(); }
    static QString Stage() { return QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")); }

    static void UseSkin(int style)
    {
        const QString skin = Stage() + (style == 1 ? QStringLiteral("/ResourcesBlank") : QStringLiteral("/ResourcesWhite"));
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
        CTessela::SetLanguageFile(Stage() + "/Language/en.ini");
    }

    TempQtFolder tree;
};
