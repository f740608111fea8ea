// The record plan page in the main window with rurivi-tornavel and rurivi-devsim: the page saves a
// plan of two channels, its run button starts, pauses and continues the program as it records, a
// quit ends it, and a program killed from outside is reported and shown as stopped. The program
// takes the client's devices (also those of this run only) at its start and at a restart, never
// writes data.xml, and the page shows the channels it cannot record and the state it is in.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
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
#include "store/CBackupDeviceFile.h"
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
                                       " type=\"0\" analog=\"4\" main=\"320x180\" sub=\"160x96\" fps=\"10\"/>\n"
                                       "  <Device name=\"cam\" address=\"127.0.0.1\" user=\"admin\" password=\"pass2\""
                                       " type=\"2\" analog=\"1\" main=\"320x180\" sub=\"160x96\" fps=\"10\"/>\n"
                                       "  <Device name=\"locked\" address=\"127.0.0.1\" user=\"admin\" password=\"pass3\""
                                       " type=\"2\" analog=\"1\" main=\"320x180\" sub=\"160x96\" fps=\"10\"/>\n"),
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
        // Each test's page belongs to its own window and store.
        delete CGuiCenter::GetInstance()->ExistingPage(TAB_RECORDPLAN);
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
    // A device of the simulator as the client keeps it: in data.xml, or for this run only (as the
    // host hands devices over).
    int AddDevice(const char* name, const char* simulated, const char* password, bool keepInFile)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, name);
        store::CopyTextField(device.Adress, "127.0.0.1");
        store::CopyTextField(device.UserName, "admin");
        store::CopyTextField(device.PassWord, password);
        device.Port = m_devsim.Find(simulated).port;
        device.TotalChannel = 1;
        return COrgDataStore::GetInstance()->AddDevice(&device, keepInFile);
    }
    // The page's plan: the channels double-clicked in its tree and saved, Regular all week.
    void PlanOnThePage(CRecordPlanWidget& page, const std::vector<std::pair<int, int>>& channels)
    {
        page.ChannelTab()->click();
        for (const auto& [device, channel] : channels)
            page.slot_ChannelDouble(device, channel);
        page.SaveButton()->click();
        EXPECT_TRUE(Shown("Restart the backup program to use the new settings?"));
        page.PlanTab()->click();
        EXPECT_EQ(page.Stack()->currentIndex(), 1);
        page.Week()->SetButton(0)->click();
        page.Week()->SaveButton()->click();
    }
    CRecordPlanWidget* OpenPage(FatherTabWidget& window)
    {
        CClient::Settings settings = CClient::ProgramSettings(context->ConfigPath());
        settings.program = m_program.ProgramPath();
        window.BackupClient().SetSettings(settings);
        auto* page = qobject_cast<CRecordPlanWidget*>(CGuiCenter::GetInstance()->GetPage(TAB_RECORDPLAN));
        if (page)
            page->show();
        return page;
    }
    QStringList FilesOf(const QString& deviceName, qint64 bytes) const
    {
        QStringList found;
        for (const QString& file : m_program.RecordFiles())
            if (QFileInfo(file).fileName().startsWith("00_" + deviceName + "_") && QFileInfo(file).size() > bytes)
                found << file;
        return found;
    }
    QByteArray ProgramLog() const
    {
        QFile log(m_program.OrgFolder() + "/tornavel.log");
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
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
    PlanOnThePage(*page, {{m_devId, 0}, {m_devId, 1}});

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

// A device of this run only (kept in memory, as the host's are) is recorded; one the program cannot
// log in to and one deleted after it was planned are named on the page, "Running" beside them.
TEST_F(RecordPlanRoad, TheClientsOwnDevicesAreRecordedAndTheUnrecordableOnesAreShown)
{
    const int handed = AddDevice("Gate", "cam", "pass2", false);
    const int locked = AddDevice("Locked", "locked", "wrong", false);
    ASSERT_GT(handed, 0);
    ASSERT_GT(locked, 0);
    FatherTabWidget window;
    CRecordPlanWidget* page = OpenPage(window);
    ASSERT_NE(page, nullptr);
    PlanOnThePage(*page, {{handed, 0}, {locked, 0}, {m_devId, 2}});
    ASSERT_EQ(COrgDataStore::GetInstance()->DeleteDevice(m_devId), 0);
    EXPECT_TRUE(page->UnrecordedLabel()->isHidden());
    page->RunButton()->click();

    ASSERT_TRUE(Wait([&] { return FilesOf("Gate", 20000).size() == 1; })) << ProgramLog().toStdString();
    ASSERT_TRUE(Wait([&] { return page->UnrecordedLabel()->text().count('\n') == 2; }))
        << page->UnrecordedLabel()->text().toStdString() << "\n" << ProgramLog().toStdString();
    const QString text = page->UnrecordedLabel()->text();
    EXPECT_TRUE(page->UnrecordedLabel()->isVisible());
    EXPECT_TRUE(text.startsWith("Not recorded:")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Locked, channel 1: the login is refused \\(error -?\\d+\\)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Device %1, channel 3: the backup program does not know the device").arg(m_devId)))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Gate")) << text.toStdString();
    EXPECT_EQ(page->RunLabel()->text(), "Running");
    EXPECT_TRUE(FilesOf("Locked", -1).isEmpty());
    // The hand-over was taken and removed.
    EXPECT_FALSE(QFileInfo::exists(CBackupDeviceFile::PathIn(m_program.OrgFolder())));

    window.slot_SendBackUpProgress(3);
    ASSERT_TRUE(Wait([&] { return !window.BackupClient().ProgramRunning(); }));
    EXPECT_TRUE(page->UnrecordedLabel()->isHidden());
}

// The program only reads the client's files: a device added while it runs is still in data.xml,
// byte for byte as the client wrote it, after the program has quit, and after the next login.
TEST_F(RecordPlanRoad, TheProgramLeavesDataXmlAsTheClientWroteIt)
{
    FatherTabWidget window;
    CRecordPlanWidget* page = OpenPage(window);
    ASSERT_NE(page, nullptr);
    PlanOnThePage(*page, {{m_devId, 0}});
    page->RunButton()->click();
    ASSERT_TRUE(Wait([&] { return FilesOf("Hall", 20000).size() == 1; })) << ProgramLog().toStdString();

    const int added = AddDevice("Added", "cam", "pass2", true);
    ASSERT_GT(added, 0);
    QFile data(m_program.OrgFolder() + "/data.xml");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray before = data.readAll();
    data.close();
    ASSERT_TRUE(before.contains("DevName=\"Added\""));

    window.slot_SendBackUpProgress(3);
    ASSERT_TRUE(Wait([&] { return !window.BackupClient().ProgramRunning(); }));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), before);
    data.close();

    // The next login reads the file again.
    COrgDataStore::ReleaseInstance();
    COrgDataStore::GetInstance()->LoadAll();
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(added);
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->DevName, "Added");
    device->Release();
}

// A restart takes up the devices as they are: a device of this run added while the program runs,
// its channel planned and saved, the restart accepted, records.
TEST_F(RecordPlanRoad, ARestartTakesUpADeviceAddedMeanwhile)
{
    FatherTabWidget window;
    CRecordPlanWidget* page = OpenPage(window);
    ASSERT_NE(page, nullptr);
    PlanOnThePage(*page, {{m_devId, 0}});
    page->RunButton()->click();
    ASSERT_TRUE(Wait([&] { return FilesOf("Hall", 20000).size() == 1; })) << ProgramLog().toStdString();

    const int added = AddDevice("Late", "cam", "pass2", false);
    ASSERT_GT(added, 0);
    const QByteArray restartsBefore = QByteArray::number(ProgramLog().count("restarting"));
    m_shown.clear();
    // Saving asks whether to restart; the answer is OK.
    page->ChannelTab()->click();
    page->slot_ChannelDouble(added, 0);
    page->SaveButton()->click();
    EXPECT_TRUE(Shown("Restart the backup program to use the new settings?"));
    ASSERT_TRUE(Wait([&] { return FilesOf("Late", 20000).size() == 1; }))
        << "restarts before: " << restartsBefore.toStdString() << "\n" << ProgramLog().toStdString();
    EXPECT_EQ(FilesOf("Hall", -1).size(), 2u);   // the restart began a new file of the running channel
}

// A pause that another process of the user sends is seen: the page follows the program's own state.
TEST_F(RecordPlanRoad, APauseTheClientDidNotSendIsShown)
{
    FatherTabWidget window;
    CRecordPlanWidget* page = OpenPage(window);
    ASSERT_NE(page, nullptr);
    PlanOnThePage(*page, {{m_devId, 0}});
    page->RunButton()->click();
    ASSERT_TRUE(Wait([&] { return context->BackupState == 2 && FilesOf("Hall", 0).size() == 1; }));
    EXPECT_EQ(page->RunLabel()->text(), "Running");

    ASSERT_EQ(m_program.Send("qprocess::pause"), "qprocess::pause");
    ASSERT_TRUE(Wait([&] { return context->BackupState == 3; }));
    EXPECT_FALSE(page->RunButton()->isChecked());
    EXPECT_EQ(page->RunLabel()->text(), "Stopped");
    ASSERT_EQ(m_program.Send("qprocess::start"), "qprocess::start");
    ASSERT_TRUE(Wait([&] { return context->BackupState == 2; }));
    EXPECT_EQ(page->RunLabel()->text(), "Running");
}

}  // namespace
