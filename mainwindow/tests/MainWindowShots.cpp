// Screen shots of the main window under Xvfb (see /work/shared/tools/xshot); not a test.
//   mainwindow_shots STYLE launcher|tabs|tearoff|backup|about|hints|alarm   (backup: the message of a missing
//   backup program; about: the about box of a new installation; hints: two hints shown one after the other;
//   alarm: the alarm video pop-up)
//   mainwindow_shots STYLE page KIND [edit]   (the page of that tab kind after a first run, opened from the
//   launcher; edit: the tour page's task dialog)
//   mainwindow_shots prepare ORGANISATION-FOLDER [DEVSIM-DEVICE-FILE]   (an administrator "admin", password
//   "abcd1234"; the file's devices added with their own address and port)
#include <cstdio>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <QTimer>

#include "CFirstRunSetup.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/ChildTabWidget.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/tours/CTaskItem.h"
#include "store/tours/XMLMonitorScheme.h"
#include "store/tours/XMLPlan.h"
#include "store/tours/XMLTask.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include <QSettings>
#include "widgets/CHintDialog.h"
#include "widgets/CSkinStyleSheet.h"

// A first run done, as the wizard does it, with the login dialog due at the next start.
// The devices of a simulator device file, reached at their own address and port.
static void AddDirectDevices(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    COrgDataStore::GetInstance()->LoadAll();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Device"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, a.value("name").toUtf8().constData());
        store::CopyTextField(device.Adress, a.value("address").toUtf8().constData());
        store::CopyTextField(device.UserName, a.value("user").toUtf8().constData());
        store::CopyTextField(device.PassWord, a.value("password").toUtf8().constData());
        device.Port = a.value("port").toInt();
        device.OrgID = 0;
        device.bIp = 1;
        device.DevType = a.value("type").toInt() == 1 ? 4 : a.value("type").toInt() == 2 ? 2 : 1;
        COrgDataStore::GetInstance()->AddDevice(&device, true);
    }
}

static int Prepare(const QString& org, const QString& devices)
{
    QDir().mkpath(org);
    CGlobalContext* c = CGlobalContext::GetInstance();
    c->OrgPath = org;
    c->UserInfoPath = org + "/userinfo.xml";
    c->RoleInfoPath = org + "/roleinfo.xml";
    c->ViewInfoPath = org + "/viewinfo.xml";
    CCipherKey::Instance().SetKeyFile((org + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(org);
    XMLUserInfo::SetPath(c->UserInfoPath);
    XMLRoleInfo::SetPath(c->RoleInfoPath);
    FirstRunChoices choices;
    choices.password = "abcd1234";
    choices.questions[0] = CInitLanguage::GetInstance()->GetString("Login.What is your favorite children's book?");
    choices.questions[1] = CInitLanguage::GetInstance()->GetString("Login.When is your father's birthday?");
    choices.questions[2] = CInitLanguage::GetInstance()->GetString("Login.Where is your hometown?");
    for (QString& answer : choices.answers)
        answer = "answer";
    CFirstRunSetup(*c, *COrgDataStore::GetInstance()).Run(choices);
    AddDirectDevices(devices);
    COrgDataStore::ReleaseInstance();
    QSettings ini(org + "/Config.ini", QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.setValue("Login/AutoLogin", "false");
    ini.setValue("Login/User", "admin");
    return 0;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if ((argc == 3 || argc == 4) && QString(argv[1]) == "prepare")
        return Prepare(QString::fromLocal8Bit(argv[2]), argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (argc < 3) {
        std::fprintf(stderr, "usage: mainwindow_shots STYLE launcher|tabs|tearoff|backup|about|hints|alarm|page KIND\n");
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
    // A page shows what a first run leaves: the administrator and its role.
    if (what == "page") {
        Prepare(org, QString());
        // A tour plan of two tasks for the tour page.
        XMLPlan* plan = COrgDataStore::GetInstance()->GetMonitorScheme()->AddPlan("Entrance round");
        plan->AddTask(new XMLTask(1, "Doors", 4, 30));
        plan->AddTask(new XMLTask(2, "Yard", 9, 60));
    }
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
    if (what == "page" && argc > 3) {
        const auto kind = static_cast<tab_type>(QString(argv[3]).toInt());
        window.slot_TabOpen(kind, 1);
        window.setCurrentIndex(CPageNames::FindTab(&window, CPageNames::PageName(kind)));
        // The first entry of the page's lists chosen, as a click would (the tour page's plan).
        for (QListWidget* list : window.findChildren<QListWidget*>())
            if (list->isVisible() && list->count() > 0)
                list->setCurrentRow(0);
        // "page 13 edit": the first task's edit dialog.
        if (argc > 4 && QString(argv[4]) == "edit")
            QTimer::singleShot(500, &window, [&window] {
                if (CTaskItem* task = window.findChild<CTaskItem*>())
                    emit task->sig_btnEditclick();
            });
    }
    if (what == "tearoff") {
        window.resize(900, 500);
        window.sloself_tabDrag(CPageNames::FindTab(&window, CPageNames::PageName(TAB_LOG)), QPoint(700, 300));
        window.TearOff(0)->AddNewTab();
        window.TearOff(0)->setCurrentIndex(0);
    }
    // Two hints one after the other, as a download's end and a saved setting give them: the newer one alone,
    // in the window's corner.
    if (what == "hints")
        QTimer::singleShot(500, &window, [] {
            for (const char* key : {"Main.System config is saved successfully.", "Playback.Waiting"}) {
                auto* hint = new CHintDialog(nullptr);
                hint->SetHint(CInitLanguage::GetInstance()->GetString(key), CHintDialog::kText);
                hint->ShowHint();
            }
        });
    // The alarm video pop-up as a linked alarm opens it.
    if (what == "alarm")
        QTimer::singleShot(500, &window, [&window] { window.EmitShowAlarmVideoDlg(); });
    if (what == "backup")
        QTimer::singleShot(500, &window, [&window] { window.StartBackUp(true); });
    if (what == "about") {
        c->Name = QStringLiteral("Rurivi");
        c->Version = QStringLiteral("1.0");
        QTimer::singleShot(500, &window, [&window] { window.slo_About_click(); });
    }
    QCursor::setPos(0, 1000);
    return app.exec();
}
