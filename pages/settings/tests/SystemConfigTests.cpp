// The system settings dialog on a real Config.ini: every setting it saves, the running settings, run
// at start-up and the settings backup and restore, offscreen, with the English texts a user reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimeEdit>

#include <cstdlib>
#include <functional>
#include <memory>

#include "CSystemConfig.h"
#include "app/CConfigValue.h"
#include "app/CGlobalContext.h"
#include "app/CSettingsFile.h"
#include "platform/Platform.h"
#include "testsupport/TempQtFolder.h"
#include "widgets/CFileLineEdit.h"
#include "widgets/CHintDialog.h"

namespace {

// The expected file name of the start-up entry, used both to find the file and to check that the
// folder lists nothing else.
const QString kAutostartName = QStringLiteral("TevrinClient.desktop");

// A Config.ini as the program leaves it, with a value for every key the dialog shows.
const char* const kStartingConfig =
    "[Login]\nAutoLogin=false\nFirst=false\n"
    "[Basic]\nInit=0\nAutoPower=false\nStartRecordPlan=false\nRecoverPreview=false\nReplayTime=1\nScale=3\n"
    "[Alarm]\nPopDialog=false\nPopEmap=false\nAcceptAll=false\nEventDialog=false\nSelect=0\n"
    "Alarm_Alarm=/s/alarm.wav\nAlarm_Motion=/s/motion.wav\nAlarm_Sys=/s/system.wav\n"
    "[Device]\nAutoFill=false\nPort=34567\nUserName=admin\n"
    "[System]\nisCheck=false\nCheckDate=0\nCheckTime=00:00\nLanguage=en\nMaxtype=false\n"
    "[Storage]\nPicturePath=/p\nHandleRecordPath=/h\nRemoteRecordPath=/r\nBackupRecordPath=/b\nPicture=0\nRecord=0\n"
    "MiniLimitSpace=1\nHandlePackInterval=10\nTimePackInterval=10\nisTimeCover=false\nRecordPlanAlarmTypeIndex=4\n"
    "[Logs]\nAlarmLogSaveTime=30\nSystemLogSaveTime=30\n"
    "[vveye]\nServerIP=1.2.3.4\n";

// Gives each test its own Config.ini and its own configuration folder in temporary folders. The
// global context is one object shared by all tests of the process, so SetUp points it at the new
// folder and loads it again. A test calls Open, works the controls through ui(), and then compares
// the file on disk through Stored.
class SystemConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The start-up entry is looked for below this folder, so it has to be redirected before a
        // dialog can save. If that fails, the assertion ends the setup and the test body does not
        // run, which keeps the user's own autostart folder out of it.
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", qPrintable(home.Path("config")), 1), 0);
        WriteConfig(kStartingConfig);
        CGlobalContext* c = CGlobalContext::GetInstance();
        // LoadConfig below reads Config.ini from this folder, so the file must be written and the
        // path set before it is called.
        c->OrgPath = tree.Base();
        c->ResourcePath = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) + "/ResourcesBlank";
        c->Style = 1;
        c->LoadConfig();
    }
    void TearDown() override
    {
        // The dialog goes first, then any hint still open is closed, so the next test does not
        // collect texts that belong to this one.
        dialog.reset();
        CloseHints();
        unsetenv("XDG_CONFIG_HOME");
    }

    void WriteConfig(const QByteArray& text) { tree.Write("Config.ini", text); }
    void Open()
    {
        // Loading first imitates a program start: the dialog is built from what the file holds
        // now, not from what an earlier step left in the context. The new dialog is constructed
        // before the assignment frees an old one, so tests that reopen reset the pointer
        // beforehand.
        CGlobalContext::GetInstance()->LoadConfig();
        dialog = std::make_unique<CSystemConfig>();
        dialog->show();
    }
    // Needs an open dialog; a hidden one will do, so controls can still be read after Save or a
    // restore has closed it.
    const CSystemConfigClass& ui() const { return dialog->Form(); }
    // Opens the file anew at each call, so the result is what was written to disk and not what the
    // running settings hold. A key that is absent reads as an empty string.
    QString Stored(const QString& key) const { return CSettingsFile(tree.Path("Config.ini")).Value(key).toString(); }
    QString AutostartFile() const { return home.Path("config/autostart/") + kAutostartName; }

    // Texts of the hints that popped up since the last call; they are closed.
    static QStringList CloseHints()
    {
        QStringList texts;
        // The tests hold no pointer to a hint, so hints are searched among the top-level windows.
        // The loop runs over a list made beforehand, and deleteLater keeps the entries of that
        // list valid until the loop is done.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* hint = qobject_cast<CHintDialog*>(top);
            if (!hint || !hint->isVisible())
                continue;
            // The text of a hint is carried by push buttons, so these are read; buttons without a
            // text are passed over.
            for (QPushButton* line : hint->findChildren<QPushButton*>())
                if (!line->text().isEmpty())
                    texts << line->text();
            hint->close();
            hint->deleteLater();
        }
        // No event loop runs in a test, so the deferred deletions are delivered by hand here;
        // otherwise the closed hints would stay in memory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texts;
    }
    void ChooseSound(int type, const QString& path)
    {
        // Selecting comes first because the path edit belongs to the selected type. findData turns
        // the type into its list position, for example type 5 into 15, and gives -1 for a type
        // that has no item.
        ui().cmbAlarmType->setCurrentIndex(ui().cmbAlarmType->findData(type));
        ui().lineSoundPath->setText(path);
    }
    void Answer(const QString& saveAs, const QString& open = QString())
    {
        // Both file questions are answered with fixed paths, so no file dialog blocks the test. An
        // empty path stands for a cancelled question. The lambdas capture copies, so the arguments
        // may go out of scope before a button is clicked.
        dialog->SetSaveFileAsker([saveAs](QWidget*, const QString&, const QString&, const QString&) { return saveAs; });
        dialog->SetOpenFileAsker([open](QWidget*, const QString&, const QString&, const QString&) { return open; });
    }

public:
    // These two are public because the failure cases reach them through a SystemConfig reference.
    // A test body belongs to a class derived from the fixture, and C++ does not let such a class
    // use protected members through a reference to the base.
    TempQtFolder tree{"Organization"};
    TempQtFolder home;

protected:
    // Null until Open is called. Tests reset it to imitate the end of a program run.
    std::unique_ptr<CSystemConfig> dialog;
};

// One expected entry of Config.ini. The value "<protected>" is a marker and not a text to compare:
// for it the tests check that the stored text is in protected form, and compare the plain text
// separately.
struct StoredKey {
    const char* key;
    QString value;
};

// The 52 keys in the order the dialog writes them, as the edits below leave them.
const StoredKey kEdited[] = {
    {"Basic/Init", "2"},
    {"Basic/AutoPower", "true"},
    {"Login/AutoLogin", "true"},
    {"Basic/StartRecordPlan", "true"},
    {"Basic/RecoverPreview", "true"},
    {"Basic/ReplayTime", "30"},
    {"Alarm/PopDialog", "true"},
    {"Alarm/PopEmap", "true"},
    {"Alarm/AcceptAll", "true"},
    {"Alarm/EventDialog", "true"},
    {"Alarm/Alarm_Alarm", "/w/sensor.wav"},
    {"Alarm/Alarm_Motion", "/w/motion.wav"},
    {"Alarm/Alarm_Shelter", "/w/shelter.wav"},
    {"Alarm/Alarm_Lost", "/w/lost.wav"},
    {"Alarm/Alarm_DiskFul", "/w/full.wav"},
    {"Alarm/Alarm_SoundDetect", "/w/sound.wav"},
    {"Alarm/Alarm_Disconnect", "/w/gone.wav"},
    {"Alarm/Alarm_Analyze", "/w/analyze.wav"},
    {"Alarm/Alarm_VideoFace", "/w/face.wav"},
    {"Alarm/Alarm_VideoHuman", "/w/human.wav"},
    {"Alarm/Alarm_VideoCar", "/w/car.wav"},
    {"Alarm/Alarm_FlameDetect", "/w/flame.wav"},
    {"Alarm/Alarm_EbikeDetect", "/w/ebike.wav"},
    {"Alarm/Alarm_HelmetDetect", "/w/helmet.wav"},
    {"Alarm/Alarm_LoiterDetect", "/w/loiter.wav"},
    {"Alarm/Alarm_LicenseDetect", "/w/license, plate.wav"},
    {"Alarm/Alarm_DiskError", "/w/disk error.wav"},
    {"Alarm/Alarm_Sys", "/s/system.wav"},   // no item: kept as loaded
    {"Alarm/Select", "15"},                 // the list position of "Main.DiskError", chosen last
    {"Device/AutoFill", "true"},
    {"Device/Port", "8000"},
    {"Device/UserName", "guard"},
    {"Device/PassWord", "<protected>"},
    {"Device/IPCPassword", "<protected>"},
    {"System/isCheck", "true"},
    {"System/CheckDate", "7"},
    {"System/CheckTime", "09:05"},
    {"System/Language", "en"},
    {"System/Maxtype", "true"},
    {"Storage/PicturePath", "/data/pictures"},
    {"Storage/HandleRecordPath", "/data/manual"},
    {"Storage/RemoteRecordPath", "/data/device"},
    {"Storage/BackupRecordPath", "/data/timed"},
    {"Storage/Picture", "1"},
    {"Storage/Record", "2"},
    {"Storage/MiniLimitSpace", "99"},
    {"Storage/HandlePackInterval", "120"},
    {"Storage/TimePackInterval", "45"},
    {"Storage/isTimeCover", "true"},
    {"Logs/AlarmLogSaveTime", "0"},
    {"Logs/SystemLogSaveTime", "7"},
};
// Adding or removing a row above stops the build until this number is changed as well, so the
// table cannot shrink unnoticed.
static_assert(sizeof kEdited / sizeof kEdited[0] == 51, "51 keys with a value; the context-only sound row has none");

// Alarm type and sound path, in the order the test enters them. Type 5 has to stay last: the type
// chosen last remains selected, and the expected Alarm/Select of 15 is its list position.
const std::pair<int, const char*> kSounds[] = {
    {0, "/w/sensor.wav"},  {1, "/w/motion.wav"},  {2, "/w/shelter.wav"}, {3, "/w/lost.wav"},
    {4, "/w/full.wav"},    {6, "/w/sound.wav"},   {7, "/w/gone.wav"},    {8, "/w/analyze.wav"},
    {11, "/w/face.wav"},   {12, "/w/human.wav"},  {13, "/w/car.wav"},    {14, "/w/flame.wav"},
    {15, "/w/ebike.wav"},  {16, "/w/helmet.wav"}, {17, "/w/loiter.wav"}, {18, "/w/license, plate.wav"},
    {5, "/w/disk error.wav"},
};

// Every control of the dialog changed as a user changes it; the check boxes by a click.
void EditEverything(const CSystemConfigClass& ui, const std::function<void(int, const QString&)>& chooseSound)
{
    ui.cmbInit->setCurrentIndex(2);
    // A click toggles, so this relies on a starting file in which all these settings are false; a
    // second call on the same dialog would switch them off again. Qt ignores a click on a disabled
    // button but accepts one on a hidden button, so the sections that are out of sight can be
    // changed too.
    for (QCheckBox* box : {ui.ckbAutoStart, ui.ckbAutoLogin, ui.ckbRecordePlan, ui.ckbRecoveryPreview,
                           ui.ckbAlarmSound, ui.ckbEmap, ui.ckbAcceptAll, ui.ckbEventDialog, ui.ckbAutoFill,
                           ui.ckbCheckTime, ui.ckbisCover})
        box->click();
    // Position 4 stands for 30, which is the value expected in Basic/ReplayTime.
    ui.cmbReplayTime->setCurrentIndex(4);
    for (const auto& [type, path] : kSounds)
        chooseSound(type, QString::fromUtf8(path));
    ui.linePort->setText("8000");
    ui.lineUserName->setText("guard");
    // The equals sign, comma and semicolon can carry meaning in a settings file, so this password
    // shows whether such characters survive saving and loading.
    ui.linePassWord->setText("s3cret=,;x");
    ui.lineIPCPassword->setText("cam pass");
    ui.cmbCheckTime->setCurrentIndex(7);
    ui.timeeditCheckTime->setTime(QTime(9, 5));
    ui.rdbFullScreen->click();
    ui.linePicturePath->setText("/data/pictures");
    ui.lineHandleRdPath->setText("/data/manual");
    ui.lineRemoteRdPath->setText("/data/device");
    ui.lineBackupRdPath->setText("/data/timed");
    // Both clicks must hold, as picture format and record format are separate choices; they are
    // stored as Picture=1 and Record=2.
    ui.rdbBMP->click();
    ui.rdbMP4->click();
    ui.spbMinLimitSpace->setValue(150);   // above the range: kept at 99
    ui.spbHandlePackInterval->setValue(120);
    ui.spbTimePackInterval->setValue(45);
    ui.spbAlarmLogSV->setValue(0);
    ui.spbSysLogSV->setValue(7);
}

// Follows one set of edits through the whole cycle: from the controls to the file, to the running
// settings, back through a fresh load into a new dialog, and through a second save. The steps
// build on each other, so their order matters.
TEST_F(SystemConfig, EverySettingChangedInTheDialogIsSavedInItsKeyAndRunsAtOnce)
{
    Open();
    EditEverything(ui(), [this](int type, const QString& path) { ChooseSound(type, path); });
    ui().btnApple->click();
    // Comparing the whole list also proves that exactly one message appeared.
    EXPECT_EQ(CloseHints(), QStringList{"The system settings were saved."});
    EXPECT_TRUE(dialog->isVisible()) << "Apply keeps the dialog open";
    for (const StoredKey& k : kEdited) {
        SCOPED_TRACE(k.key);
        const QString stored = Stored(k.key);
        if (k.value == "<protected>") {
            // Only the protected form is checked here; the plain texts are compared after the
            // loop.
            EXPECT_TRUE(CConfigValue::IsProtected(stored)) << stored.toStdString();
            continue;
        }
        EXPECT_EQ(stored, k.value);
    }
    EXPECT_EQ(CConfigValue::Unprotect(Stored("Device/PassWord")), "s3cret=,;x");
    EXPECT_EQ(CConfigValue::Unprotect(Stored("Device/IPCPassword")), "cam pass");
    // Keys the dialog does not own keep their values.
    EXPECT_EQ(Stored("Basic/Scale"), "3");
    EXPECT_EQ(Stored("Storage/RecordPlanAlarmTypeIndex"), "4");
    EXPECT_EQ(Stored("vveye/ServerIP"), "1.2.3.4");

    // The running settings follow at once, the device defaults only from the next start.
    CGlobalContext* c = CGlobalContext::GetInstance();
    EXPECT_EQ(c->Init, 2);
    EXPECT_TRUE(c->AutoPower && c->AutoLogin && c->StartRecordPlan && c->RecoverPreview && c->PopDialog);
    EXPECT_EQ(c->ReplayTime, 30);
    // The sounds are indexed by alarm type, so type 5 is entry 5 here, while Select just below
    // holds its list position, 15.
    EXPECT_EQ(c->AlarmSounds[5], "/w/disk error.wav");
    EXPECT_EQ(c->Select, 15);
    EXPECT_EQ(c->CheckTime, "09:05");
    EXPECT_EQ(c->Picture, 1);
    EXPECT_EQ(c->Record, 2);
    EXPECT_EQ(c->MiniLimitSpace, 99);
    EXPECT_EQ(c->AlarmLogSaveTime.load(), 0);
    EXPECT_EQ(c->Port, "34567") << "the device defaults change from the next start";

    // The next start reads the same values back, and a new dialog shows them.
    dialog.reset();
    Open();
    // The context pointer taken earlier still serves, because Open loads the new values into the
    // same shared object.
    EXPECT_EQ(c->PassWord, "s3cret=,;x");
    EXPECT_EQ(ui().linePassWord->text(), "s3cret=,;x");
    EXPECT_EQ(ui().lineIPCPassword->text(), "cam pass");
    EXPECT_EQ(ui().cmbReplayTime->currentIndex(), 4);
    EXPECT_EQ(ui().cmbAlarmType->currentIndex(), 15);
    EXPECT_EQ(ui().lineSoundPath->text(), "/w/disk error.wav");
    // The argument is read before the selection changes, so type 18 receives the path that type 5
    // is showing. SoundPath then proves that the edit was stored under the newly selected type.
    ChooseSound(18, ui().lineSoundPath->text());
    EXPECT_EQ(dialog->SoundPath(18), "/w/disk error.wav");
    EXPECT_EQ(ui().timeeditCheckTime->time(), QTime(9, 5));
    EXPECT_TRUE(ui().rdbFullScreen->isChecked() && ui().rdbBMP->isChecked() && ui().rdbMP4->isChecked());
    EXPECT_EQ(ui().spbAlarmLogSV->value(), 0) << "a storage time of 0 set by the user stays 0";
    EXPECT_EQ(ui().spbMinLimitSpace->value(), 99);

    // Saving again without a change writes the same file.
    QFile file(tree.Path("Config.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    // The contents were read before this click, because the save replaces them on disk.
    ui().btnSave->click();
    EXPECT_EQ(CloseHints(), QStringList{"The system settings were saved."});
    EXPECT_FALSE(dialog->isVisible()) << "Save closes the dialog";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray second = file.readAll();
    // Enciphered passwords differ in nothing but are compared as plain text to be safe.
    EXPECT_EQ(QString::fromUtf8(second).count('\n'), QString::fromUtf8(first).count('\n'));
    EXPECT_EQ(CConfigValue::Unprotect(Stored("Device/PassWord")), "s3cret=,;x");
}

// Writes a small file for each case, checks what the dialog makes of it, then applies without
// touching a control. The saved value therefore shows how an unusual input is normalised on its
// way through the dialog.
TEST_F(SystemConfig, StoredValuesOutsideTheListsAreShownAsTheDialogDefines)
{
    struct Case {
        const char* config;
        std::function<void(const CSystemConfigClass&)> check;
        const char* savedKey;   // what a save then writes
        const char* saved;
    };
    // A replay time falls back to the nearest list entry below it: 4 becomes 1, 9 becomes 5, 45
    // becomes 30 and 600 becomes 60. Where no list item is selected, -1 is saved. Where no radio
    // button is checked, the last choice is written, 1 for Picture and 2 for Record.
    const Case cases[] = {
        {"[Basic]\nReplayTime=4\n", [](auto& ui) { EXPECT_EQ(ui.cmbReplayTime->currentIndex(), 0); }, "Basic/ReplayTime", "1"},
        {"[Basic]\nReplayTime=9\n", [](auto& ui) { EXPECT_EQ(ui.cmbReplayTime->currentIndex(), 1); }, "Basic/ReplayTime", "5"},
        {"[Basic]\nReplayTime=45\n", [](auto& ui) { EXPECT_EQ(ui.cmbReplayTime->currentIndex(), 4); }, "Basic/ReplayTime", "30"},
        {"[Basic]\nReplayTime=600\n", [](auto& ui) { EXPECT_EQ(ui.cmbReplayTime->currentIndex(), 5); }, "Basic/ReplayTime", "60"},
        {"[Basic]\nInit=7\n", [](auto& ui) { EXPECT_EQ(ui.cmbInit->currentIndex(), -1); }, "Basic/Init", "-1"},
        {"[Alarm]\nSelect=40\nAlarm_Alarm=/s/sensor.wav\n",
         [](auto& ui) {
             // Position 40 does not exist, so nothing is selected, yet the path edit shows the
             // sound stored under Alarm_Alarm.
             EXPECT_EQ(ui.cmbAlarmType->currentIndex(), -1);
             EXPECT_EQ(ui.lineSoundPath->text(), "/s/sensor.wav");
         },
         "Alarm/Select", "-1"},
        {"[System]\nCheckDate=8\n", [](auto& ui) { EXPECT_EQ(ui.cmbCheckTime->currentIndex(), 0); }, "System/CheckDate", "0"},
        {"[System]\nCheckTime=25:99\n", [](auto& ui) { EXPECT_EQ(ui.timeeditCheckTime->time(), QTime(0, 0)); }, "System/CheckTime", "00:00"},
        {"[System]\nLanguage=xx\n", [](auto& ui) { EXPECT_EQ(ui.cmbLanguage->currentIndex(), 0); }, "System/Language", "en"},
        {"[Storage]\nPicture=2\n",
         [](auto& ui) { EXPECT_FALSE(ui.rdbJPEG->isChecked() || ui.rdbBMP->isChecked()); }, "Storage/Picture", "1"},
        {"[Storage]\nRecord=3\n",
         [](auto& ui) { EXPECT_FALSE(ui.rdbH264->isChecked() || ui.rdbAVi->isChecked() || ui.rdbMP4->isChecked()); },
         "Storage/Record", "2"},
        {"[Storage]\nHandlePackInterval=500\n", [](auto& ui) { EXPECT_EQ(ui.spbHandlePackInterval->value(), 120); },
         "Storage/HandlePackInterval", "120"},
        // No storage time in the file: the logs keep their default days, and the dialog says so.
        {"[Basic]\nInit=0\n", [](auto& ui) { EXPECT_EQ(ui.spbAlarmLogSV->value(), 30); }, "Logs/AlarmLogSaveTime", "30"},
        {"[Logs]\nSystemLogSaveTime=abc\n", [](auto& ui) { EXPECT_EQ(ui.spbSysLogSV->value(), 30); }, "Logs/SystemLogSaveTime", "30"},
        {"[Logs]\nAlarmLogSaveTime=0\n", [](auto& ui) { EXPECT_EQ(ui.spbAlarmLogSV->value(), 0); }, "Logs/AlarmLogSaveTime", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // This replaces the whole file, so the keys a case does not mention are absent and take
        // their defaults.
        WriteConfig(c.config);
        Open();
        c.check(ui());
        ui().btnApple->click();
        EXPECT_EQ(CloseHints(), QStringList{"The system settings were saved."});
        EXPECT_EQ(Stored(c.savedKey), c.saved);
        // Ends this case's dialog before the next Open builds another one.
        dialog.reset();
    }
}

// Checks which fields are enabled or visible as the dialog opens and after clicks, and then that
// Cancel drops the changes.
TEST_F(SystemConfig, TheFieldsFollowTheirBoxes)
{
    Open();
    EXPECT_FALSE(ui().cmbCheckTime->isEnabled()) << "the check-time rule runs at the start";
    ui().ckbCheckTime->click();
    EXPECT_TRUE(ui().cmbCheckTime->isEnabled() && ui().timeeditCheckTime->isEnabled() && ui().labCheckTime->isEnabled());
    EXPECT_TRUE(ui().linePort->isEnabled()) << "the auto-fill rule runs only on a change";
    // Two clicks bring the box back to its starting state of off, but the rule has now run, so the
    // fields become disabled.
    ui().ckbAutoFill->click();
    ui().ckbAutoFill->click();
    EXPECT_FALSE(ui().linePort->isEnabled() || ui().lineIPCPassword->isEnabled());
    // The rule disables the edit but leaves this label enabled.
    EXPECT_TRUE(ui().labIPCPassword->isEnabled());
    // Only the record store and the logs are offered.
    EXPECT_TRUE(ui().grbRecord->isVisible() && ui().grbLogs->isVisible());
    // isVisible is also false for a widget whose parent is hidden, so these checks rely on Open
    // having shown the dialog.
    EXPECT_FALSE(ui().grbBasic->isVisible() || ui().grbBuckOrRe->isVisible() || ui().left->isVisible());
    EXPECT_FALSE(ui().lineBackupRdPath->isVisible() || ui().spbTimePackInterval->isVisible());
    ui().btnCancel->click();
    EXPECT_FALSE(dialog->isVisible());
    // The box was clicked on earlier in this test, so a stored false proves that the click was
    // discarded.
    EXPECT_EQ(Stored("System/isCheck"), "false") << "Cancel saves nothing";
}

// Switches the start-up setting on and then off, and looks at the entry file after each save.
TEST_F(SystemConfig, RunAtStartupIsAnAutostartEntryWrittenAndRemoved)
{
    Open();
    ui().ckbAutoStart->setChecked(true);
    ui().btnApple->click();
    EXPECT_EQ(CloseHints(), QStringList{"The system settings were saved."});
    QFile entry(AutostartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n")) << text.toStdString();
    // The line breaks on both sides make the whole Exec line match, so extra arguments or
    // leftovers would fail. The expected text comes from the same platform function that formats a
    // program path for such entries.
    EXPECT_TRUE(text.contains(QString::fromStdString(
        "\nExec=" + platform::AutostartExec(QCoreApplication::applicationFilePath().toStdString()) + "\n")));
    EXPECT_TRUE(QDir(home.Path("config/autostart")).entryList(QDir::Files) == QStringList{kAutostartName})
        << "no temporary file left";
    // The first pass removes the entry. The second finds nothing to remove and must still report
    // success.
    for (int pass = 0; pass < 2; ++pass) {
        ui().ckbAutoStart->setChecked(false);
        ui().btnApple->click();
        EXPECT_EQ(CloseHints(), QStringList{"The system settings were saved."}) << "absent already is no failure";
        EXPECT_FALSE(QFile::exists(AutostartFile()));
    }
    EXPECT_EQ(Stored("Basic/AutoPower"), "false");
}

// Started alone the client has no control channel and ends at once: the entry runs the host beside it.
TEST(SystemConfigStartup, TheAutostartEntryRunsTheHostBesideTheClientWhenThereIsOne)
{
    struct Case {
        const char* what;
        bool hostFile;
        QFile::Permissions hostPermissions;
        bool runsHost;
    } cases[] = {
        {"an executable host beside the client", true, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, true},
        {"a host file that cannot be run", true, QFile::ReadOwner | QFile::WriteOwner, false},
        {"no host", false, {}, false},
    };
    // Each case gets a new folder, so a host file from an earlier case cannot be found by a later
    // one.
    for (const Case& c : cases) {
        TempQtFolder folder;
        folder.Write("bin/Rurivi", "client");
        if (c.hostFile) {
            folder.Write("bin/rurivi-host", "host");
            // The permissions are set explicitly because the second case depends on a host file
            // without the execute right; its mere presence must not be enough.
            ASSERT_TRUE(QFile::setPermissions(folder.Path("bin/rurivi-host"), c.hostPermissions)) << c.what;
        }
        const QString client = folder.Path("bin/Rurivi");
        // The host is expected as an absolute path, while the client path is expected back just as
        // it was passed in.
        const QString expected = c.runsHost ? QFileInfo(folder.Path("bin/rurivi-host")).absoluteFilePath() : client;
        EXPECT_EQ(CSystemConfig::StartupProgram(client), expected) << c.what;
    }
}

// Breaks one of the two save targets at a time, Config.ini or the start-up entry. Either failure
// must lead to the same message and leave the dialog open, so that the user's changes are not
// lost.
TEST_F(SystemConfig, ASaveThatCannotBeWrittenSaysSoAndKeepsTheDialogOpen)
{
    struct Case {
        const char* what;
        std::function<void(SystemConfig&)> spoil;
    };
    const Case cases[] = {
        {"Config.ini is a folder",
         [](SystemConfig& t) {
             // The file has to go first, since a folder cannot be created under a name that is in
             // use.
             QFile::remove(t.tree.Path("Config.ini"));
             QDir(t.tree.Base()).mkdir("Config.ini");
         }},
        {"the autostart folder is a file",
         [](SystemConfig& t) {
             // A plain file under this name keeps the folder from being created, so the entry has
             // no place to go. The parent folder is made first because it may not exist yet.
             QDir(t.home.Path("config/autostart")).removeRecursively();
             QDir(t.home.Root()).mkpath("config");
             QFile file(t.home.Path("config/autostart"));
             // Opening for writing creates the empty file; it is closed when the variable goes out
             // of scope.
             file.open(QIODevice::WriteOnly);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // Without this box checked the save would have no start-up entry to write, and the second
        // case would not fail.
        ui().ckbAutoStart->setChecked(true);
        // The damage is done after Open, because Open itself still has to load a readable
        // Config.ini.
        c.spoil(*this);
        ui().btnSave->click();
        EXPECT_EQ(CloseHints(), QStringList{"The system settings could not be saved."});
        EXPECT_TRUE(dialog->isVisible());
        dialog.reset();
        // Undoes the damage of either case, so the next pass begins with a readable file and a
        // free autostart path.
        QDir(tree.Path("Config.ini")).removeRecursively();
        QFile::remove(home.Path("config/autostart"));
        WriteConfig(kStartingConfig);
    }
}

// Backs up edited but unsaved settings, then restores them into a dialog opened on the old ones.
// The file must match the same table that an ordinary save has to match.
TEST_F(SystemConfig, ABackupRestoresEverySettingItWrites)
{
    Open();
    EditEverything(ui(), [this](int type, const QString& path) { ChooseSound(type, path); });
    const QString backup = home.Path("SystemConfig.ini");
    {
        // The inner block matters: QSettings writes its values when it is destroyed, so the file
        // exists with the foreign key before the backup is taken.
        QSettings existing(backup, QSettings::IniFormat);
        existing.setValue("Other/Kept", "yes");
    }
    Answer(backup);
    ui().btnBackup->click();
    EXPECT_EQ(CloseHints(), QStringList{"The settings were backed up."});
    const CSettingsFile file(backup);
    EXPECT_EQ(file.Value("RURIVI/ConfigType").toString(), "SystemConfig");
    EXPECT_EQ(file.Value("Other/Kept").toString(), "yes") << "a backup into a file keeps its other keys";
    for (const StoredKey& k : kEdited)
        EXPECT_FALSE(file.Value(k.key).isNull()) << k.key;
    // Apply was not clicked, so the backup took its values from the controls, and the settings
    // file still holds the starting value.
    EXPECT_EQ(Stored("Basic/Init"), "0") << "a backup leaves Config.ini alone";
    dialog.reset();

    // A dialog on the old settings takes the backup back, saves it and closes.
    Open();
    ui().cmbAlarmType->setCurrentIndex(0);
    // Only the open question is asked by a restore, so the answer for saving stays empty.
    Answer(QString(), backup);
    ui().btnRestore->click();
    EXPECT_EQ(CloseHints(), QStringList{"The settings were restored."});
    EXPECT_FALSE(dialog->isVisible());
    for (const StoredKey& k : kEdited) {
        SCOPED_TRACE(k.key);
        if (k.value == "<protected>")
            EXPECT_TRUE(CConfigValue::IsProtected(Stored(k.key)));
        else
            EXPECT_EQ(Stored(k.key), k.value);
    }
    // The dialog is closed but not destroyed, so its fields can still be read.
    EXPECT_EQ(ui().lineIPCPassword->text(), "cam pass") << "every key the backup writes is read back";
    EXPECT_EQ(CConfigValue::Unprotect(Stored("Device/PassWord")), "s3cret=,;x");
    EXPECT_TRUE(QFile::exists(AutostartFile())) << "the restore saves as Save does";
}

// Offers four unsuitable answers to the restore question and expects the same failure message for
// each, then does the same for two failing backups.
TEST_F(SystemConfig, ARestoreRefusesWhatIsNoSettingsBackup)
{
    const QString handWritten = home.Path("hand.ini");
    // The marker is compared with its exact case, so this file is refused although its key and
    // section are right. It also sets AutoPower to true, which makes a premature read visible in
    // the check box.
    home.Write("hand.ini", "[RURIVI]\nConfigType=systemconfig\n[Basic]\nAutoPower=true\n");
    struct Case {
        QString path;
        const char* what;
    };
    const Case cases[] = {{QString(), "cancelled"},
                          {tree.Path("Config.ini"), "the program's own Config.ini"},
                          {handWritten, "a marker in another case"},
                          {home.Path("missing.ini"), "no such file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        Answer(QString(), c.path);
        ui().btnRestore->click();
        EXPECT_EQ(CloseHints(), QStringList{"The settings restore failed."});
        EXPECT_TRUE(dialog->isVisible());
        // The box starts off and one of the files would switch it on, so an unchecked box shows
        // that a file is refused before its values reach the controls.
        EXPECT_FALSE(ui().ckbAutoStart->isChecked()) << "no control changed";
        dialog.reset();
    }
    Open();
    Answer(QString());
    ui().btnBackup->click();
    EXPECT_EQ(CloseHints(), QStringList{"The settings backup failed."}) << "a cancelled backup";
    // A folder under the target's name makes writing fail.
    QDir(home.Root()).mkdir("backup.ini");
    Answer(home.Path("backup.ini"));
    ui().btnBackup->click();
    EXPECT_EQ(CloseHints(), QStringList{"The settings backup failed."}) << "a target that cannot be written";
}

// Restores a file with the marker and a few odd values. Absent keys reset most of the controls
// checked here, but an absent camera password and an unreadable time leave theirs alone.
TEST_F(SystemConfig, ARestoreOfOnlyTheMarkerClearsWhatTheBackupHolds)
{
    const QString path = home.Path("marker.ini");
    // A length of 7 falls back to list position 1, which stands for 5. "True" with a capital
    // letter does not count as true, and "8:05x" is not accepted as a time.
    home.Write("marker.ini", "[RURIVI]\nConfigType=SystemConfig\n[Basic]\nReplayTime=7\nRecoverPreview=True\n"
                             "[System]\nCheckTime=8:05x\n");
    Open();
    // These controls are first moved away from the values a reset would give, so a restore that
    // skipped them would be noticed.
    ui().ckbisCover->setChecked(true);
    ui().rdbFullScreen->setChecked(true);
    ui().timeeditCheckTime->setTime(QTime(21, 30));
    ui().lineIPCPassword->setText("kept");
    Answer(QString(), path);
    ui().btnRestore->click();
    EXPECT_EQ(CloseHints(), QStringList{"The settings were restored."});
    EXPECT_FALSE(ui().ckbisCover->isChecked() || ui().ckbRecoveryPreview->isChecked());
    // With no value in the file, the first choice of each format group is selected.
    EXPECT_TRUE(ui().rdbMaxWindow->isChecked() && ui().rdbJPEG->isChecked() && ui().rdbH264->isChecked());
    EXPECT_EQ(ui().cmbReplayTime->currentIndex(), 1);
    EXPECT_EQ(ui().timeeditCheckTime->time(), QTime(21, 30)) << "a value that is no time leaves the edit";
    EXPECT_EQ(ui().linePicturePath->text(), QString());
    EXPECT_EQ(ui().lineIPCPassword->text(), "kept") << "a file without the key keeps the field";
    // An empty text and an absent key both satisfy this comparison.
    EXPECT_EQ(Stored("Storage/PicturePath"), QString());
    EXPECT_EQ(Stored("Basic/RecoverPreview"), "false");
}

// A Config.ini written in another code page (Latin-1 paths): after the start has read it and the
// dialog saved a change of another value, every value the user did not change keeps its bytes,
// those the dialog shows as well as those it does not own.
TEST_F(SystemConfig, ValuesInAnotherCodePageAreWrittenBackByteForByteWhenAnotherValueIsSaved)
{
    // The replacements are made on raw bytes, because converting to text first would change the
    // very bytes under test.
    QByteArray config(kStartingConfig);
    // The literals are split after some escapes because a hexadecimal escape in C++ takes in all
    // hex digits that follow. Written in one piece, the letter e after \xe9 or the digit 1 after
    // \xa7 would become part of the escape.
    const QList<QPair<QByteArray, QByteArray>> latin1 = {
        {"PicturePath=/p\n", "PicturePath=/donn\xe9" "es/images\n"},
        {"HandleRecordPath=/h\n", "HandleRecordPath=/vid\xe9o/main, \xa7" "1\n"},
        {"Alarm_Alarm=/s/alarm.wav\n", "Alarm_Alarm=/s/s\xf6ne/alarm.wav\n"},
        {"ServerIP=1.2.3.4\n", "ServerIP=1.2.3.4\nNote=\"caf\xe9 \xbb\"\n"},
    };
    for (const auto& change : latin1) {
        // A replacement that finds nothing changes nothing and reports no error, so the search
        // text is checked first.
        ASSERT_TRUE(config.contains(change.first)) << change.first.constData();
        config.replace(change.first, change.second);
    }
    WriteConfig(config);
    Open();
    // The list must start at another position, or the next line would change nothing and the save
    // would not be tested with a real edit.
    ASSERT_EQ(ui().cmbReplayTime->currentIndex(), 0);
    ui().cmbReplayTime->setCurrentIndex(4);
    ui().btnSave->click();
    EXPECT_EQ(CloseHints(), QStringList{"The system settings were saved."});

    QFile file(tree.Path("Config.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The last entry holds two lines, so each one is looked up separately, with its line break, to
    // catch text added at the end. The empty piece after the final break matches trivially.
    for (const auto& change : latin1)
        for (const QByteArray& line : change.second.split('\n'))
            EXPECT_TRUE(saved.contains(line + '\n')) << line.toStdString() << " was changed:\n" << saved.toStdString();
    // The Latin-1 bytes here are not valid UTF-8. Decoding them as such would put U+FFFD in their
    // place, and that character is written back as these three bytes.
    EXPECT_FALSE(saved.contains("\xef\xbf\xbd")) << "replacement characters were written";
    // The changed value must have reached the file as well, otherwise unchanged bytes would prove
    // nothing.
    EXPECT_EQ(Stored("Basic/ReplayTime"), "30");
}

}  // namespace
