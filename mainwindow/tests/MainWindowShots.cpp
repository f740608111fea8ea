// Screen shots of the main window under Xvfb (see /work/shared/tools/xshot); not a test.
//   mainwindow_shots STYLE launcher|tabs|tearoff
#include <cstdio>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTemporaryDir>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/ChildTabWidget.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/StoreEnvironment.h"
#include "widgets/CSkinStyleSheet.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mainwindow_shots STYLE launcher|tabs|tearoff\n");
        return 2;
    }
    QTemporaryDir tree;
    const QString org = tree.path() + "/Organization";
    QDir().mkpath(org);
    const QString stage = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE"));
    const int style = QString(argv[1]).toInt();
    CGlobalContext* c = CGlobalContext::GetInstance();
    c->OrgPath = org;
    c->Style = style;
    c->ResourcePath = stage + (style == 1 ? "/ResourcesBlank" : "/ResourcesWhite");
    c->QssPath = c->ResourcePath + "/Qss";
    c->MenuRights = 0xFFFF;
    c->CurrentUser = "admin";
    c->EventUnhandled = 7;
    StoreEnvironment::SetOrgFolder(org);
    CInitLanguage::GetInstance()->SetRootPath(stage + "/bin");
    CInitLanguage::GetInstance()->SetLanguage("en");
    app.setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/mystylesheet.qss")));

    const QString what = argv[2];
    FatherTabWidget window;
    window.setGeometry(20, 20, 1280, 760);
    window.show();
    window.AddNewTab();
    window.setCurrentIndex(CPageNames::FindTab(&window, CPageNames::PageName(TAB_NEWTAB)));
    if (what == "tabs" || what == "tearoff") {
        for (int kind : {TAB_PLAYBACK, TAB_LOG, TAB_DEVICES, TAB_USER})
            window.slot_TabOpen(static_cast<tab_type>(kind), 1);
        window.slot_TabOpen(TAB_LIVEVIEW, 1);
    }
    if (what == "tearoff") {
        window.resize(900, 500);
        window.sloself_tabDrag(CPageNames::FindTab(&window, CPageNames::PageName(TAB_LOG)), QPoint(700, 300));
        window.TearOff(0)->AddNewTab();
        window.TearOff(0)->setCurrentIndex(0);
    }
    QCursor::setPos(0, 1000);
    return app.exec();
}
