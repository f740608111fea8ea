// The record plan page in the main window with rurivi-tornavel and rurivi-devsim: the page saves a
// plan of two channels, its run button starts, pauses and continues the program as it records, a
// quit ends it, and a program killed from outside is reported and shown as stopped.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "CChannelWidget.h"
#include "CRecordPlanWidget.h"
#include "CRecordTimeWidget.h"
#include "CTimeSect.h"
#include "app/CCipherKey.h"
#include "widgets/CIconButton.h"
#include "app/CGlobalContext.h"
#include "mainwindow/CClient.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/tab_type.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "support/CCloudWorld.h"
#include "support/CDevSimProcess.h"
#include "testsupport/QtEventWait.h"
#include "tools/tornavel/tests/TornavelProgram.h"

namespace {

// The process whose program file is `path` (a copy of its own in the test's tree), -1 when none runs.
pid_t PidOf(const QString& path)
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == path)
            return pid;
    }
    return -1;
}

class RecordPlanRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(m_devsim.Start(CCloudWorld::Document(
                                       "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pass1\""
                                       " type=\"0\" analog=\"4\" main=\"320x180\" sub=\"160x96\" fps=\"10\"/>\n"),
                                   &why))
            << why;
        m_program.WriteConfig();
        CCipherKey::Instance().SetKeyFile((m_program.OrgFolder() + "/Cipher.ini").toStdString());
        StoreEnvironment::SetOrgFolder(m_program.OrgFolder());
        context->OrgPath = m_program.OrgFolder();
        context->MenuRights = 0xFFFF;
        const QString skin = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) + "/ResourcesBlank";
        context->Style = 1;
        context->ResourcePath = skin;
        context->QssPath = skin + "/Qss";
        context->BackupState = 0;
        XMLDeviceInfo::CreateDefaultFile();
        COrgDataStore* store = COrgDataStore::GetInstance();
        store->LoadAll();
        store->SetCurrentUserName("admin");
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, "Hall");
        store::CopyTextField(device.Adress, "127.0.0.1");
        store::CopyTextField(device.UserName, "admin");
        store::CopyTextField(device.PassWord, "pass1");
        device.Port = m_devsim.Find("dvr").port;
        device.TotalChannel = 4;
        m_devId = store->AddDevice(&device);
        ASSERT_GT(m_devId, 0);
        // Every message box is answered with OK, and its text kept.
        QObject::connect(&m_boxes, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                if (auto* dialog = qobject_cast<CTimeSect*>(box)) {
                    AnswerTimeDialog(*dialog);
                    return;
                }
                for (const QLabel* label : box->findChildren<QLabel*>())
                    m_shown << label->text();
                box->accept();
            }
        });
        m_boxes.start(20);
    }
    void TearDown() override
    {
        m_boxes.stop();
        COrgDataStore::ReleaseInstance();
        StoreEnvironment::SetOrgFolder(QString());
        context->OrgPath.clear();
        context->BackupState = 0;
    }
    // Regular over the whole day, for every day.
    static void AnswerTimeDialog(CTimeSect& dialog)
    {
        TIME_SECTION day[CTimeSect::kSections];
        day[0] = TIME_SECTION::Of(0, 86400, 4);
        dialog.SetTimeSect(day);
        dialog.CopyAllBox()->click();
        dialog.slot_onBtnOk();
    }
    bool Shown(const QString& text) const
    {
        return std::any_of(m_shown.begin(), m_shown.end(), [&](const QString& s) { return s.contains(text); });
    }
    // Generous: the machine may be loaded.
    static bool Wait(const std::function<bool()>& done) { return WaitWithEvents(done, 60000); }

    CGlobalContext* context = CGlobalContext::GetInstance();
    CDevSimProcess m_devsim;
    TornavelProgram m_program;
    int m_devId = 0;
    QTimer m_boxes;
    QStringList m_shown;
};

TEST_F(RecordPlanRoad, ThePagesPlanIsRecordedAndItsRunButtonFollowsTheProgram)
{
    FatherTabWidget window;
    CClient::Settings settings = CClient::ProgramSettings(context->ConfigPath());
    EXPECT_EQ(settings.port, m_program.Port());
    settings.program = m_program.ProgramPath();
    window.BackupClient().SetSettings(settings);
    auto* page = qobject_cast<CRecordPlanWidget*>(CGuiCenter::GetInstance()->GetPage(TAB_RECORDPLAN));
    ASSERT_NE(page, nullptr);
    page->show();
    EXPECT_FALSE(page->RunButton()->isChecked());
    EXPECT_EQ(page->RunLabel()->text(), "Stopped");

    // Two channels double-clicked in the page's tree, saved; the week set to Regular all day, saved.
    page->slot_ChannelDouble(m_devId, 0);
    page->slot_ChannelDouble(m_devId, 1);
    page->SaveButton()->click();
    EXPECT_TRUE(Shown("Restart the backup program to use the new settings?"));
    page->PlanTab()->click();
    EXPECT_EQ(page->Stack()->currentIndex(), 1);
    page->Week()->SetButton(0)->click();
    page->Week()->SaveButton()->click();

    // Run: the program starts with timed recording and both channels grow a file.
    page->RunButton()->click();
    ASSERT_TRUE(Wait([&] { return context->BackupState == 2; }));   // the program has started
    EXPECT_TRUE(page->RunButton()->isChecked());
    EXPECT_EQ(page->RunLabel()->text(), "Running");
    ASSERT_TRUE(Wait([&] {
        const QStringList files = m_program.RecordFiles();
        return files.size() == 2 && QFileInfo(files[0]).size() > 20000 && QFileInfo(files[1]).size() > 20000;
    })) << m_program.RecordFiles().join(' ').toStdString();

    // Pause and continue: the button follows the program's replies.
    page->RunButton()->click();
    ASSERT_TRUE(Wait([&] { return context->BackupState == 3; }));
    EXPECT_FALSE(page->RunButton()->isChecked());
    EXPECT_EQ(page->RunLabel()->text(), "Stopped");
    page->RunButton()->click();
    ASSERT_TRUE(Wait([&] { return context->BackupState == 2; }));
    EXPECT_TRUE(page->RunButton()->isChecked());
    ASSERT_TRUE(Wait([&] { return m_program.RecordFiles().size() == 4; }));

    // A quit ends the program; no breakdown is reported.
    window.slot_SendBackUpProgress(3);
    EXPECT_FALSE(page->RunButton()->isChecked());
    ASSERT_TRUE(Wait([&] { return !window.BackupClient().ProgramRunning(); }));
    EXPECT_LT(PidOf(m_program.ProgramPath()), 0);
    EXPECT_FALSE(Shown("The backup program stopped unexpectedly."));

    // Started again in the same run, then killed from outside: the page says it stopped.
    page->RunButton()->click();
    ASSERT_TRUE(Wait([&] { return PidOf(m_program.ProgramPath()) > 0 && context->BackupState == 2; }));
    EXPECT_TRUE(page->RunButton()->isChecked());
    ::kill(PidOf(m_program.ProgramPath()), SIGKILL);
    ASSERT_TRUE(Wait([&] { return Shown("The backup program stopped unexpectedly."); }));
    EXPECT_EQ(context->BackupState, 0);
    EXPECT_FALSE(page->RunButton()->isChecked());
    EXPECT_EQ(page->RunLabel()->text(), "Stopped");
}

}  // namespace
