// The backup client against a line server in this process and the stand-in program: the launch, the
// program found running, the command lines and their replies, the program's end and the quit watchdog.
#include "BackupTestKit.h"
#include "MainWindowTree.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include "mainwindow/FatherTabWidget.h"
#include "platform/Platform.h"

class BackupClientTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        COrgDataStore::GetInstance()->SetCurrentUserName("operator");
        ResetBackupState();
    }
    void TearDown() override
    {
        ResetBackupState();
        MainWindowTree::TearDown();
    }
    static void ResetBackupState()
    {
        Program().BackupState = 0;
        Program().ExitAfterBackup = false;
        Program().ExitAfterBackupArg = false;
    }
    static int State() { return Program().BackupState; }
    bool StandInRuns() const
    {
        return platform::IsProcessRunning(QFileInfo(standIn.path).fileName().toStdString());
    }

    StandInProgram standIn;
    LineServer server;
    RecordingBackupHost host;
};

TEST_F(BackupClientTest, ALaunchGivesTheUserAndTheModeAndASecondStartDoesNothing)
{
    const struct {
        bool timeRecord;
        const char* arguments;
        int state;
    } cases[] = {{true, "operator TimeRecord", 2}, {false, "operator NoTimeRecord", 3}};
    int launches = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        CClient client(BackupSettings(standIn.path, server.Port()), &host);
        EXPECT_TRUE(client.StartProcess(c.timeRecord));
        EXPECT_EQ(State(), c.state);
        ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == launches + 1; }));
        ++launches;
        EXPECT_EQ(standIn.Invocations().last(), c.arguments);
        EXPECT_FALSE(client.Attached());

        EXPECT_TRUE(client.StartProcess(!c.timeRecord));
        EXPECT_EQ(State(), c.state);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        EXPECT_EQ(standIn.Invocations().size(), launches);
        // A launched program learns its mode from its argument: nothing is sent.
        EXPECT_EQ(server.connections, 0);
    }
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(BackupClientTest, AMissingProgramIsNamedInTheMessageAndTheStateStaysZero)
{
    const QString missing = standIn.dir.filePath("no-such-program");
    CClient client(BackupSettings(missing, server.Port()), &host);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_TRUE(client.StartProcess(true));
        EXPECT_EQ(State(), 0);
        EXPECT_FALSE(client.HasProcess());
        // Each start tries again.
        ASSERT_EQ(host.messages.size(), attempt);
        EXPECT_TRUE(host.messages.last().startsWith("Tip.Start backup error!"));
        EXPECT_TRUE(host.messages.last().contains(missing));
    }
    EXPECT_EQ(server.connections, 0);
}

TEST_F(BackupClientTest, RepliesSetTheStateAndEveryReplyClosesTheConnection)
{
    const struct {
        QByteArray reply;
        int state;
        int statusChanges;
    } cases[] = {
        {"qprocess::start\n", 2, 1},   {"qprocess::pause\n", 3, 1},  {"qprocess::resum\n", 2, 1},
        {"qprocess::quite\n", 1, 0},   {"qprocess::restart\n", 1, 0}, {"qprocess::status\n", 1, 0},
        {"qprocess::start", 2, 1},     {"hello\n", 2, 1},
        // Two replies in one read are two lines, each taken in its turn.
        {"qprocess::pause\nqprocess::pause\n", 3, 1},
        {"qprocess::pause\nqprocess::start\n", 2, 1},
        {"qprocess::start\nqprocess::pause\n", 3, 1},
    };
    CClient client(BackupSettings(standIn.path, server.Port()), &host);
    client.CreateSocket();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        Program().BackupState = 1;
        const int changesBefore = host.statusChanges;
        server.reply = c.reply;
        EXPECT_TRUE(client.StartBackup());
        ++round;
        ASSERT_TRUE(WaitFor([&] { return server.closed == round; }));
        EXPECT_EQ(server.connections, round);
        EXPECT_EQ(server.lines.last(), "qprocess::start\n");
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(host.statusChanges - changesBefore, c.statusChanges);
        EXPECT_FALSE(client.IsConnected());
    }
}

TEST_F(BackupClientTest, EachCommandSendsItsLine)
{
    const struct {
        bool (CClient::*send)();
        const char* line;
    } cases[] = {{&CClient::StartBackup, "qprocess::start\n"},
                 {&CClient::PauseBackup, "qprocess::pause\n"},
                 {&CClient::RestartBackup, "qprocess::restart\n"}};
    CClient client(BackupSettings(standIn.path, server.Port()), &host);
    client.CreateSocket();
    server.reply = "qprocess::restart\n";
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE((client.*c.send)());
        ++round;
        ASSERT_TRUE(WaitFor([&] { return server.closed == round; }));
        EXPECT_EQ(server.lines.last(), c.line);
    }
}

TEST_F(BackupClientTest, WithNothingListeningNothingIsSentAndAQuitWithoutProgramStillClearsTheState)
{
    CClient client(BackupSettings(standIn.path, FreePort()), &host);
    client.CreateSocket();
    Program().BackupState = 2;
    EXPECT_FALSE(client.PauseBackup());
    EXPECT_EQ(State(), 2);
    EXPECT_FALSE(client.QuitBackup());
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(host.statusChanges, 0);
}

TEST_F(BackupClientTest, AProgramRunningAlreadyIsAskedForItsStatus)
{
    QProcess running;
    running.start(standIn.path, {"someone", "TimeRecord"});
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1; }));
    server.reply = "qprocess::start\n";
    {
        CClient client(BackupSettings(standIn.path, server.Port()), &host);
        EXPECT_TRUE(client.StartProcess(false));
        EXPECT_TRUE(client.Attached());
        EXPECT_EQ(State(), 3);
        ASSERT_TRUE(WaitFor([&] { return State() == 2; }));
        EXPECT_EQ(server.lines, QStringList{"qprocess::status\n"});
        EXPECT_EQ(standIn.Invocations().size(), 1);

        // After the quit the next start looks again, and finds it again.
        EXPECT_TRUE(client.QuitBackup());
        EXPECT_EQ(State(), 0);
        ASSERT_TRUE(WaitFor([&] { return server.lines.size() == 2; }));
        EXPECT_EQ(server.lines.last(), "qprocess::quite\n");
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return server.lines.size() == 3; }));
        EXPECT_EQ(server.lines.last(), "qprocess::status\n");
        EXPECT_EQ(standIn.Invocations().size(), 1);
        EXPECT_TRUE(host.messages.isEmpty());
    }
    running.kill();
    running.waitForFinished();
}

TEST_F(BackupClientTest, AProgramThatBreaksDownIsReportedAndStartsAgain)
{
    qputenv("STANDIN_EXIT", "3");
    qputenv("STANDIN_DELAY", "200");
    CClient client(BackupSettings(standIn.path, server.Port()), &host);
    EXPECT_TRUE(client.StartProcess(true));
    EXPECT_EQ(State(), 2);
    ASSERT_TRUE(WaitFor([&] { return !client.HasProcess(); }));
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(host.statusChanges, 1);
    EXPECT_EQ(host.messages, QStringList{"Tip.The backup progress brake down!"});
    EXPECT_TRUE(host.closes.isEmpty());

    EXPECT_TRUE(client.StartProcess(true));
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return !client.HasProcess(); }));
}

TEST_F(BackupClientTest, AProgramThatEndsAfterItsQuitIsNoBreakdownAndCanStartAgain)
{
    const quint16 port = FreePort();
    qputenv("STANDIN_PORT", QByteArray::number(port));
    CClient client(BackupSettings(standIn.path, port), &host);
    EXPECT_TRUE(client.StartProcess(true));
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1; }));   // listening
    EXPECT_TRUE(client.QuitBackup());
    EXPECT_EQ(State(), 0);
    ASSERT_TRUE(WaitFor([&] { return host.statusChanges == 1; }));   // the program's end
    EXPECT_EQ(standIn.Commands(), (QStringList{"qprocess::quite", "ended"}));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(host.closes.isEmpty());

    EXPECT_TRUE(client.StartProcess(false));
    EXPECT_EQ(State(), 3);
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 2; }));
    EXPECT_EQ(standIn.Invocations().last(), "operator NoTimeRecord");
}

TEST_F(BackupClientTest, AProgramToldToQuitGetsItsTimeToEndWhenTheClientGoes)
{
    const quint16 port = FreePort();
    qputenv("STANDIN_PORT", QByteArray::number(port));
    qputenv("STANDIN_QUIT_DELAY", "500");
    {
        CClient client(BackupSettings(standIn.path, port), &host);
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1; }));
        EXPECT_TRUE(client.QuitBackup());
    }
    EXPECT_EQ(standIn.Commands(), (QStringList{"qprocess::quite", "ended"}));
    EXPECT_FALSE(StandInRuns());
}

TEST_F(BackupClientTest, AQuitThatCannotBeDeliveredKillsTheProgramAtOnce)
{
    CClient client(BackupSettings(standIn.path, FreePort()), &host);
    EXPECT_TRUE(client.StartProcess(true));
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1; }));
    EXPECT_TRUE(client.QuitBackup());
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(client.HasProcess());
    EXPECT_FALSE(StandInRuns());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(BackupClientTest, AfterTheQuitGraceOnlyAProgramRunningAgainIsKilled)
{
    const struct {
        const char* name;
        QByteArray replyToQuit;
        bool killed;
    } cases[] = {{"state stays 0", "", false}, {"a reply sets it running", "qprocess::start\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBackupState();
        Program().ExitAfterBackupArg = true;
        RecordingBackupHost watched;
        CClient::Settings settings = BackupSettings(standIn.path, server.Port(), 1);
        settings.exitGraceMs = 100;   // the stand-in ignores a quit it gets no line for
        CClient client(settings, &watched);
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return StandInRuns(); }));
        server.reply = c.replyToQuit;
        EXPECT_TRUE(client.QuitBackup());
        EXPECT_EQ(State(), 0);
        if (c.killed) {
            ASSERT_TRUE(WaitFor([&] { return watched.closes.size() == 1; }, 8000));
            EXPECT_TRUE(watched.closes.first());
            EXPECT_TRUE(Program().ExitAfterBackup);
            EXPECT_EQ(State(), 0);
            EXPECT_FALSE(StandInRuns());
        } else {
            WaitFor([] { return false; }, 2500);
            EXPECT_TRUE(StandInRuns());
            EXPECT_TRUE(watched.closes.isEmpty());
            EXPECT_FALSE(Program().ExitAfterBackup);
        }
        EXPECT_TRUE(watched.messages.isEmpty());
    }
}

// The main window's backup operations: each asks the client only in the states that allow it, and
// each tells the pages afterwards.
class BackupServicesTest : public BackupClientTest {
protected:
    void SetUp() override
    {
        BackupClientTest::SetUp();
        window = std::make_unique<FatherTabWidget>();
        CClient::Settings settings = BackupSettings(standIn.path, server.Port());
        settings.exitGraceMs = 100;   // the stand-in gets no quit line of its own
        window->BackupClient().SetSettings(settings);
        window->BackupClient().CreateSocket();
        server.reply = "qprocess::restart\n";   // changes no state
    }
    void TearDown() override
    {
        window.reset();
        BackupClientTest::TearDown();
    }
    std::unique_ptr<FatherTabWidget> window;
};

TEST_F(BackupServicesTest, PauseAndContinueSendOnlyInTheStatesThatAllowThem)
{
    QSignalSpy changes(window.get(), SIGNAL(sig_BackStatusChange()));
    const struct {
        void (FatherTabWidget::*operation)();
        int state;
        const char* line;   // null: nothing goes out
    } cases[] = {{&FatherTabWidget::PauseBackUp, 3, nullptr},
                 {&FatherTabWidget::PauseBackUp, 0, nullptr},
                 {&FatherTabWidget::PauseBackUp, 2, "qprocess::pause\n"},
                 {&FatherTabWidget::ContinueBackUp, 2, nullptr},
                 {&FatherTabWidget::ContinueBackUp, 1, "qprocess::start\n"},
                 {&FatherTabWidget::ContinueBackUp, 3, "qprocess::start\n"}};
    QStringList expected;
    int round = 0;
    for (const auto& c : cases) {
        Program().BackupState = c.state;
        (window.get()->*c.operation)();
        EXPECT_EQ(changes.size(), ++round);
        if (c.line) {
            expected << c.line;
            ASSERT_TRUE(WaitFor([&] { return server.lines.size() == expected.size(); }));
        }
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(server.lines, expected);
}

TEST_F(BackupServicesTest, TheRecordPlanCommandsReachTheClient)
{
    server.reply.clear();   // back to back on one connection: replies would arrive as one
    window->slot_SendBackUpProgress(2);   // as 0: start with timed recording
    EXPECT_EQ(State(), 2);
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1; }));
    EXPECT_EQ(standIn.Invocations().first(), "operator TimeRecord");
    for (int command : {4, 1, 5, 3})
        window->slot_SendBackUpProgress(command);
    ASSERT_TRUE(WaitFor([&] { return server.lines.size() == 3; }));
    EXPECT_EQ(server.lines, (QStringList{"qprocess::restart\n", "qprocess::pause\n", "qprocess::quite\n"}));
    EXPECT_EQ(State(), 0);
}

TEST_F(BackupClientTest, WithTheRecordPlanSetTheWindowStartsTheProgramAndReportsOneThatIsMissing)
{
    // Beside the test program there is no backup program.
    QStringList shown;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (label->text().contains("backup"))
                    shown << label->text();
            box->accept();
        }
    });
    watcher.start(20);
    Program().StartRecordPlan = true;
    {
        FatherTabWidget window;
        EXPECT_EQ(State(), 0);
        EXPECT_FALSE(window.BackupClient().HasProcess());
    }
    Program().StartRecordPlan = false;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QCoreApplication::applicationDirPath() + "/rurivi-tornavel"));
    {
        FatherTabWidget window;   // without the setting nothing is started
    }
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(BackupClientTest, TheProgramLiesBesideTheClientAndItsPortIsASetting)
{
    const struct {
        const char* ini;
        quint16 port;
    } cases[] = {{"", 9800},
                 {"[Basic]\nBackupPort=12345\n", 12345},
                 {"[Basic]\nBackupPort=70000\n", 9800},
                 {"[Basic]\nBackupPort=abc\n", 9800}};
    const QString path = tree.Path("Organization") + "/Config.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ini);
        file.close();
        const CClient::Settings settings = CClient::ProgramSettings(path);
        EXPECT_EQ(settings.port, c.port);
        EXPECT_EQ(settings.program, QCoreApplication::applicationDirPath() + "/rurivi-tornavel");
        EXPECT_EQ(settings.quitGraceSeconds, 45);
    }
    EXPECT_EQ(CClient::ProgramSettings(QString()).port, 9800);
}
