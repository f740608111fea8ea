// Shows the record plan page for screen shots under Xvfb (see /work/shared/tools/xshot); not a test.
// recordplan_shots STYLE(1 Dark, 2 White) channels|week|dialog|message|unrecorded
#include <QApplication>
#include <QScreen>

#include "CChannelWidget.h"
#include "CRecordPlanWidget.h"
#include "CRecordTimeWidget.h"
#include "CRecordTable.h"
#include "CTimeSect.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/TempQtFolder.h"
#include "widgets/CIconButton.h"
#include "widgets/CInformation.h"

// Needs both arguments and returns 2 without them. The page is always shown; "week" and
// "unrecorded" change it, "dialog" and "message" put a second window over it, and "channels" has
// no branch, so the page appears as built.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int style = QString(argv[1]).toInt();
    const QString what = argv[2];
    const QString stage = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE"));
    CInitLanguage::GetInstance()->SetRootPath(stage + "/bin");
    CInitLanguage::GetInstance()->SetLanguage(QStringLiteral("en"));
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Any number but 1 selects the white skin, as does text that is no number, since toInt then
    // gives 0.
    const QString skin = stage + (style == 1 ? "/ResourcesBlank" : "/ResourcesWhite");
    context->Style = style;
    context->ResourcePath = skin;
    context->QssPath = skin + "/Qss";
    // QString::replace with a string searches for the literal characters, not a pattern, so each
    // ".*?" in the sheet becomes the skin folder. A sheet that cannot be opened yields an empty
    // style.
    app.setStyleSheet(QString::fromUtf8([&] {
        QFile f(skin + "/Qss/mystylesheet.qss");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }()).replace(".*?", skin));
    TempQtFolder tree("Organization");
    // The key file and both organisation paths point into the temporary folder before the store
    // loads, so that the load works there.
    CCipherKey::Instance().SetKeyFile((tree.Base() + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(tree.Base());
    context->OrgPath = tree.Base();
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "NVR-Hall");
    store::CopyTextField(device.Adress, "10.0.0.9");
    device.TotalChannel = 4;
    // With false the device is kept for this run only and not in data.xml.
    const int id = store->AddDevice(&device, false);

    CRecordPlanWidget page;
    page.resize(1000, 640);
    for (int c = 0; c < 3; ++c)
        page.Channels()->AddChannel(id, c);
    CRecordTimeWidget* week = page.Week();
    for (int d = 0; d < 7; ++d) {
        week->Bar(d)->m_periods[0] = TIME_SECTION::Of(8 * 3600, 18 * 3600, 4);
        week->Bar(d)->m_periods[1] = TIME_SECTION::Of(12 * 3600 + d * 1800, 14 * 3600, 2);
        // 86400 is stored as 24:00:00, the end of the day, one second past what a QTime can hold.
        week->Bar(d)->m_periods[2] = TIME_SECTION::Of(20 * 3600, 86400, 1);
    }
    if (what == "week")
        page.PlanTab()->click();
    // The backup program runs and reports two channels it cannot record.
    if (what == "unrecorded") {
        // State and list are set before the slot is called, so the page can show both when it
        // updates.
        context->BackupState = 2;
        context->BackupUnrecorded = QStringList{QStringLiteral("NVR-Hall, channel 2: the login is refused (error -11301)"),
                                                 QStringLiteral("Device 17, channel 1: the backup program does not know the device")};
        page.slot_ChangeBackUpBtn();
    }
    page.move(0, 0);
    page.show();
    // Built outside the branch, like the message below, so that it lives until the event loop
    // ends; show() does not block.
    CTimeSect dialog;
    if (what == "dialog") {
        // Day 2 has Regular 08:00 to 18:00, MD 13:00 to 14:00 (12:00 plus 2 * 1800 seconds) and
        // Alarm 20:00 to 24:00.
        dialog.SetTimeSect(week->Bar(2)->m_periods);
        dialog.SetCurrentDay(2);
        dialog.move(200, 60);
        dialog.show();
    }
    // The longest of the backup program's failure messages, as the main window shows it.
    CInformation message;
    if (what == "message") {
        CInitLanguage* texts = CInitLanguage::GetInstance();
        message.SetText(texts->GetString("Tip.Backup command error!") + "\n" +
                        texts->GetString("Tip.The answer is not from the backup program."));
        message.move(300, 200);
        message.show();
    }
    return app.exec();
}
