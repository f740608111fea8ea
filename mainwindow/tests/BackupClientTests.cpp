// The backup client against a line server in this process and the stand-in program: the launch, the
// program found running, the command lines and their replies, listeners that are not the backup
// program, the GUI thread running on while a command is under way, the program's end, the quit at the
// end of the event loop and the quit watchdog.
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
        // The user name set after this is the first word of the command line the launch tests
        // expect, as in "operator TimeRecord".
        MainWindowTree::SetUp();
        COrgDataStore::GetInstance()->SetCurrentUserName("operator");
        ResetBackupState();
    }
    void TearDown() override
    {
        ResetBackupState();
        MainWindowTree::TearDown();
    }
    // These fields outlive a client, so tests that loop over several clients also call this
    // between rounds; otherwise the 2 of one round would still stand where the next expects 0
    // right after StartProcess.
    static void ResetBackupState()
    {
        Program().BackupState = 0;
        Program().ExitAfterBackup = false;
        Program().ExitAfterBackupArg = false;
    }
    static int State() { return Program().BackupState; }
    // Asks by file name and not through the client, so the answer still holds after the client has
    // dropped its process or has been destroyed.
    bool StandInRuns() const
    {
        return platform::IsProcessRunning(QFileInfo(standIn.path).fileName().toStdString());
    }

    StandInProgram standIn;
    LineServer server;
    RecordingBackupHost host;
};

// The flag decides both argument and state: true gives TimeRecord and 2, false gives NoTimeRecord
// and 3. The second StartProcess asks for the opposite mode on purpose: it returns true, yet state
// and launch count stay as they were, so a running program is not switched over.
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
        ResetBackupState();
        // The client before this one told its program to quit as it went.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        // Read after the events above have run, so that a connection from the previous client's
        // quit is not counted against this round.
        const int connectionsBefore = server.connections;
        CClient client(BackupSettings(standIn.path, server.Port()), &host);
        QSignalSpy started(&client, &CClient::sig_processStarted);
        const int changesBefore = host.statusChanges;
        EXPECT_TRUE(client.StartProcess(c.timeRecord));
        // Nothing waits for the launch: the state follows the program's start.
        EXPECT_EQ(State(), 0);
        ASSERT_TRUE(started.wait(10000));
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(host.statusChanges - changesBefore, 1);
        ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == launches + 1; }));
        ++launches;
        EXPECT_EQ(standIn.Invocations().last(), c.arguments);
        EXPECT_FALSE(client.Attached());

        EXPECT_TRUE(client.StartProcess(!c.timeRecord));
        EXPECT_EQ(State(), c.state);
        // Lets pending events run, for 200 ms at the most, so that a second launch or a stray
        // connection gets a chance to show before the counts are checked.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        EXPECT_EQ(standIn.Invocations().size(), launches);
        // A launched program learns its mode from its argument: nothing is sent.
        EXPECT_EQ(server.connections, connectionsBefore);
    }
    EXPECT_TRUE(host.messages.isEmpty());
}

// StartProcess returns true even for a program that does not exist: the failure arrives later, as
// a signal and a message, so the return value is no proof of a launch. The failed start leaves no
// process behind, which lets the second attempt go the whole way again and bring a second message.
TEST_F(BackupClientTest, AMissingProgramIsNamedInTheMessageAndTheStateStaysZero)
{
    const QString missing = standIn.dir.filePath("no-such-program");
    CClient client(BackupSettings(missing, server.Port()), &host);
    QSignalSpy failed(&client, &CClient::sig_processStartFailed);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return host.messages.size() == attempt; }, 10000));
        EXPECT_EQ(failed.size(), attempt);
        EXPECT_EQ(State(), 0);
        EXPECT_FALSE(client.HasProcess());
        // Each start tries again.
        EXPECT_TRUE(host.messages.last().startsWith("Tip.Start backup error!"));
        EXPECT_TRUE(host.messages.last().contains(missing));
    }
    EXPECT_EQ(server.connections, 0);
}

TEST_F(BackupClientTest, RepliesSetTheStateAndEveryReplyClosesTheConnection)
{
    // The news is counted per answer, not per line: pause followed by start takes the state from 1
    // over 3 to 2 and still reports one change. One foreign line spoils the whole answer, so start
    // followed by hello leaves the state at 1 with no news. A known reply counts even without its
    // line end.
    const struct {
        QByteArray reply;
        int state;
        int statusChanges;
    } cases[] = {
        {"qprocess::start\n", 2, 1},   {"qprocess::pause\n", 3, 1},  {"qprocess::resum\n", 2, 1},
        {"qprocess::quite\n", 1, 0},   {"qprocess::restart\n", 1, 0}, {"qprocess::status\n", 1, 0},
        {"qprocess::start", 2, 1},
        // Not the backup program: no state is taken from it.
        {"hello\n", 1, 0},             {"qprocess::start\nhello\n", 1, 0},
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
        // None of the replies leads to 1, so a 1 after the round means the state was left alone.
        Program().BackupState = 1;
        const int changesBefore = host.statusChanges;
        server.reply = c.reply;
        EXPECT_TRUE(client.StartBackup());
        ++round;
        // Rows that leave the state at 1 offer no change to wait for, so the closed connection
        // marks the end of the round.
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
    // This reply leaves the state alone, so it can answer all three commands and only the line
    // received matters.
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

// Before CreateSocket a command is refused with false. After it the command is accepted with true
// and fails later: the signal carries the pause's code 1, the state keeps its 2 and the host gets
// a message. A quit with no program to end returns false but still takes the state from 2 to 0,
// without any status news.
TEST_F(BackupClientTest, WithNothingListeningNothingIsSentAndAQuitWithoutProgramStillClearsTheState)
{
    CClient client(BackupSettings(standIn.path, FreePort()), &host);
    // Never started: there is nothing to send on.
    EXPECT_FALSE(client.PauseBackup());
    client.CreateSocket();
    QSignalSpy failed(&client, &CClient::sig_commandFailed);
    Program().BackupState = 2;
    EXPECT_TRUE(client.PauseBackup());
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.first().first().toInt(), 1);
    EXPECT_EQ(State(), 2);
    // The message may reach the host after the signal, so it gets a wait of its own.
    ASSERT_TRUE(WaitFor([&] { return host.messages.size() == 1; }));
    EXPECT_EQ(host.messages.first(), "Tip.Backup command error!\nTip.No backup program listens on its port.");
    EXPECT_FALSE(client.QuitBackup());
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(host.statusChanges, 0);
}

// The test starts the program itself, so the client attaches to it instead of launching another.
// The state first follows the argument, false giving 3; the answer to the status line then
// corrects it to 2, the mode the program is really in.
TEST_F(BackupClientTest, AProgramRunningAlreadyIsAskedForItsStatus)
{
    QProcess running;
    running.start(standIn.path, {"someone", "TimeRecord"});
    ASSERT_TRUE(running.waitForStarted());
    // The checks below count on exactly one invocation, so it must be on record before the client
    // starts.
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
        QSignalSpy finished(&client, &CClient::sig_commandFinished);
        EXPECT_TRUE(client.QuitBackup());
        EXPECT_EQ(State(), 0);
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_EQ(finished.first().first().toInt(), 3);
        ASSERT_EQ(server.lines.size(), 2);
        EXPECT_EQ(server.lines.last(), "qprocess::quite\n");
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return server.lines.size() == 3; }));
        EXPECT_EQ(server.lines.last(), "qprocess::status\n");
        EXPECT_EQ(standIn.Invocations().size(), 1);
        EXPECT_TRUE(host.messages.isEmpty());
    }
    // The test started this process, so it also ends it, and waits so that a later test does not
    // find it by name.
    running.kill();
    running.waitForFinished();
}

// The program ends with no quit given, which is what makes it a breakdown: the state falls from 2
// to 0 and the host gets one message, but no request to close. The client then holds no process,
// so it can launch again.
TEST_F(BackupClientTest, AProgramThatBreaksDownIsReportedAndStartsAgain)
{
    qputenv("STANDIN_EXIT", "3");
    qputenv("STANDIN_DELAY", "200");
    CClient client(BackupSettings(standIn.path, server.Port()), &host);
    // Caught inside the signal, because the state is 0 again by the time the wait below is over.
    // It also shows that the client sets the state before it emits; -1 would mean the signal never
    // came.
    int stateAtStart = -1;
    QObject::connect(&client, &CClient::sig_processStarted, [&] { stateAtStart = State(); });
    EXPECT_TRUE(client.StartProcess(true));
    ASSERT_TRUE(WaitFor([&] { return !client.HasProcess(); }));
    EXPECT_EQ(stateAtStart, 2);
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(host.statusChanges, 2);   // the start, then the end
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
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1 && State() == 2; }));   // listening
    EXPECT_TRUE(client.QuitBackup());
    EXPECT_EQ(State(), 0);
    ASSERT_TRUE(WaitFor([&] { return host.statusChanges == 2; }));   // the start, then the program's end
    EXPECT_EQ(standIn.Commands(), (QStringList{"qprocess::quite", "ended"}));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(host.closes.isEmpty());

    EXPECT_TRUE(client.StartProcess(false));
    ASSERT_TRUE(WaitFor([&] { return State() == 3; }));
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 2; }));
    EXPECT_EQ(standIn.Invocations().last(), "operator NoTimeRecord");
}

// The client is destroyed right after the quit was given, with no event loop run in between, so
// its destruction has to see both the delivery and the program's end through.
TEST_F(BackupClientTest, AProgramToldToQuitGetsItsTimeToEndWhenTheClientGoes)
{
    const quint16 port = FreePort();
    qputenv("STANDIN_PORT", QByteArray::number(port));
    qputenv("STANDIN_QUIT_DELAY", "500");
    {
        CClient client(BackupSettings(standIn.path, port), &host);
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1 && State() == 2; }));
        EXPECT_TRUE(client.QuitBackup());
    }
    // Read without a wait, since everything must be over when the client is gone. A program killed
    // early would not have recorded "ended".
    EXPECT_EQ(standIn.Commands(), (QStringList{"qprocess::quite", "ended"}));
    EXPECT_FALSE(StandInRuns());
}

// A program that cannot be told to quit would otherwise run on, so the failed command ends it. The
// operator hears nothing of this, unlike with a pause that fails.
TEST_F(BackupClientTest, AQuitThatCannotBeDeliveredKillsTheProgramAtOnce)
{
    CClient client(BackupSettings(standIn.path, FreePort()), &host);
    EXPECT_TRUE(client.StartProcess(true));
    ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1; }));
    QSignalSpy failed(&client, &CClient::sig_commandFailed);
    EXPECT_TRUE(client.QuitBackup());
    EXPECT_EQ(State(), 0);
    ASSERT_TRUE(failed.wait(10000));
    // The client lets go of the process by the time the signal is out, but the system may need a
    // moment longer to remove it, hence the wait that follows.
    EXPECT_FALSE(client.HasProcess());
    ASSERT_TRUE(WaitFor([&] { return !StandInRuns(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(BackupClientTest, AfterTheQuitGraceOnlyAProgramRunningAgainIsKilled)
{
    // QuitBackup sets the state to 0 in both rows, and the reply decides the rest. After "quite"
    // it stays 0 and the program is left running; after "start" it is 2 again, so the program is
    // killed when the grace is over and the host is asked to close.
    const struct {
        const char* name;
        QByteArray replyToQuit;
        bool killed;
    } cases[] = {{"state stays 0", "qprocess::quite\n", false}, {"a reply sets it running", "qprocess::start\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBackupState();
        // Set to true so that the value handed to CloseAfterBackup can be told from the false that
        // the reset leaves.
        Program().ExitAfterBackupArg = true;
        RecordingBackupHost watched;
        CClient::Settings settings = BackupSettings(standIn.path, server.Port(), 1);
        settings.exitGraceMs = 100;   // the stand-in ignores a quit it gets no line for
        CClient client(settings, &watched);
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return StandInRuns() && State() == 2; }));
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
            // The condition never holds, so this just runs the event loop for 2.5 seconds, in
            // which a kill or a close would show.
            WaitFor([] { return false; }, 2500);
            EXPECT_TRUE(StandInRuns());
            EXPECT_TRUE(watched.closes.isEmpty());
            EXPECT_FALSE(Program().ExitAfterBackup);
        }
        EXPECT_TRUE(watched.messages.isEmpty());
    }
}

// The rows differ only in the reason shown to the operator; each one leaves the state as it was
// before the command and emits no sig_commandFinished.
TEST_F(BackupClientTest, AListenerThatIsNotTheBackupProgramFailsTheCommandAndSetsNoState)
{
    const struct {
        const char* name;
        bool closeAtOnce;
        QByteArray reply;
        const char* reason;
    } cases[] = {
        {"accepts and closes", true, "", "Tip.The backup program gave no answer."},
        {"accepts and never answers", false, "", "Tip.The backup program gave no answer."},
        {"answers another protocol", false, "HTTP/1.1 400 Bad Request\r\n", "Tip.The answer is not from the backup program."},
        {"answers without a line end", false, "220 ready", "Tip.The answer is not from the backup program."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineServer other;
        other.closeAtOnce = c.closeAtOnce;
        other.reply = c.reply;
        RecordingBackupHost told;
        CClient::Settings settings = BackupSettings(standIn.path, other.Port());
        // A listener that stays silent is given up only when this time runs out, so it is kept
        // short.
        settings.commandWaitMs = 500;
        settings.exitGraceMs = 100;
        CClient client(settings, &told);
        QSignalSpy failed(&client, &CClient::sig_commandFailed);
        QSignalSpy finished(&client, &CClient::sig_commandFinished);

        // A start or a pause that does not reach the program changes nothing, and the operator is told.
        client.CreateSocket();
        Program().BackupState = 1;
        EXPECT_TRUE(client.StartBackup());
        ASSERT_TRUE(failed.wait(10000));
        EXPECT_EQ(failed.first().first().toInt(), 0);
        EXPECT_EQ(State(), 1);
        ASSERT_TRUE(WaitFor([&] { return told.messages.size() == 1; }));
        EXPECT_EQ(told.messages.first(), QStringLiteral("Tip.Backup command error!\n") + c.reason);
        EXPECT_EQ(told.statusChanges, 0);

        // A quit that does not reach it ends the program this client launched.
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(WaitFor([&] { return StandInRuns() && State() == 2; }));
        EXPECT_TRUE(client.QuitBackup());
        // The first failure was the start's, with code 0; this second one is the quit's, with code
        // 3.
        ASSERT_TRUE(WaitFor([&] { return failed.size() == 2; }, 10000));
        EXPECT_EQ(failed.last().first().toInt(), 3);
        EXPECT_FALSE(client.HasProcess());
        ASSERT_TRUE(WaitFor([&] { return !StandInRuns(); }));
        EXPECT_EQ(State(), 0);
        EXPECT_TRUE(finished.isEmpty());
        QCoreApplication::processEvents();
        // Still the one message from the failed start: the failed quit ends the program without
        // telling the operator.
        EXPECT_EQ(told.messages.size(), 1);
    }
}

// Each command has to use up its full second on a connection that is never accepted. The recorded
// order shows that the calls return at once, that the timer keeps firing meanwhile, and that the
// second command fails only after the first.
TEST_F(BackupClientTest, TheGuiThreadRunsOnWhileAConnectionHangs)
{
    FullListener hanging;
    CClient::Settings settings = BackupSettings(standIn.path, hanging.Port());
    settings.commandWaitMs = 1000;
    CClient client(settings, &host);
    client.CreateSocket();
    QStringList events;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Repeated ticks are folded into one entry, so the list shows order and not timing: some
        // 100 ticks of 10 ms within one wait count as a single "tick".
        if (events.isEmpty() || events.last() != "tick")
            events << "tick";
    });
    ticker.start(10);
    QObject::connect(&client, &CClient::sig_commandFailed, [&](int code) { events << QString("failed %1").arg(code); });
    QObject::connect(&client, &CClient::sig_commandFinished, [&](int code) { events << QString("finished %1").arg(code); });

    Program().BackupState = 2;
    EXPECT_TRUE(client.PauseBackup());
    EXPECT_TRUE(client.RestartBackup());
    // Being the first entry, this proves that neither call let the event loop run.
    events << "given";
    ASSERT_TRUE(WaitFor([&] { return events.size() >= 5; }, 15000));
    // Both commands were given before the event loop ran again; the loop ran while each one hung.
    EXPECT_EQ(events.mid(0, 5), (QStringList{"given", "tick", "failed 1", "tick", "failed 4"}));
    EXPECT_EQ(State(), 2);
    ASSERT_TRUE(WaitFor([&] { return host.messages.size() == 2; }));
    EXPECT_EQ(host.messages.first(), "Tip.Backup command error!\nTip.No backup program listens on its port.");
}

TEST_F(BackupClientTest, AConnectionThatOnlyTheGuiThreadCanLetThroughIsLetThrough)
{
    // The listener's queue is full until a timer on the GUI thread takes the waiting connection; the
    // client's connect gets through on its next try, and the same timer answers its command. A client
    // that waited on the GUI thread would keep the queue full until its wait ran out.
    FullListener listener;
    CClient client(BackupSettings(standIn.path, listener.Port()), &host);
    client.CreateSocket();
    QStringList events;
    int answered = -1;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The first connection taken only frees a place in the queue. The tick ends there, so the
        // client's own connection is picked up on a later one.
        if (!events.contains("room made")) {
            if (listener.Take() >= 0)
                events << "room made";
            return;
        }
        // The client's connection is kept across ticks, so that after a tick whose recv brought
        // nothing the next one reads from the same connection instead of taking another.
        const int fd = answered >= 0 ? answered : listener.Take();
        if (fd < 0)
            return;
        answered = fd;
        // One byte less than the buffer is read, so the zero-filled array stays terminated for
        // fromLatin1.
        char line[64] = {};
        if (::recv(fd, line, sizeof(line) - 1, 0) <= 0)
            return;
        events << QString::fromLatin1(line).trimmed();
        ::send(fd, "qprocess::pause\n", 16, MSG_NOSIGNAL);
    });
    ticker.start(10);
    QObject::connect(&client, &CClient::sig_commandFinished, [&](int code) { events << QString("finished %1").arg(code); });
    QObject::connect(&client, &CClient::sig_commandFailed, [&](int code) { events << QString("failed %1").arg(code); });

    Program().BackupState = 2;
    EXPECT_TRUE(client.PauseBackup());
    events << "given";
    ASSERT_TRUE(WaitFor([&] { return events.size() >= 4; }, 15000));
    EXPECT_EQ(events, (QStringList{"given", "room made", "qprocess::pause", "finished 1"}));
    EXPECT_EQ(State(), 3);
    EXPECT_TRUE(host.messages.isEmpty());
}

// The codes come back as 1, 4, 0, the order in which the commands were given. The server answers
// each with pause, so even the start at the end leaves 3: the state follows the reply, not the
// command. News comes with each answer, three times in all, although the state no longer changes
// after the first.
TEST_F(BackupClientTest, CommandsGivenWhileOneIsUnderWayGoOutInOrderEachOnItsOwnConnection)
{
    CClient client(BackupSettings(standIn.path, server.Port()), &host);
    client.CreateSocket();
    server.reply = "qprocess::pause\n";
    QSignalSpy finished(&client, &CClient::sig_commandFinished);
    Program().BackupState = 2;
    EXPECT_TRUE(client.PauseBackup());
    EXPECT_TRUE(client.RestartBackup());
    EXPECT_TRUE(client.StartBackup());
    EXPECT_TRUE(client.CommandsPending());
    ASSERT_TRUE(WaitFor([&] { return finished.size() == 3; }, 10000));
    EXPECT_EQ(finished[0].first().toInt(), 1);
    EXPECT_EQ(finished[1].first().toInt(), 4);
    EXPECT_EQ(finished[2].first().toInt(), 0);
    EXPECT_EQ(server.lines, (QStringList{"qprocess::pause\n", "qprocess::restart\n", "qprocess::start\n"}));
    EXPECT_EQ(server.connections, 3);
    EXPECT_FALSE(client.CommandsPending());
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(host.statusChanges, 3);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(BackupClientTest, AQuitGivenAsTheEventLoopEndsStillReachesTheProgramWhichEnds)
{
    const quint16 port = FreePort();
    qputenv("STANDIN_PORT", QByteArray::number(port));
    qputenv("STANDIN_QUIT_DELAY", "300");
    int code = 0;
    {
        FatherTabWidget window;
        window.BackupClient().SetSettings(BackupSettings(standIn.path, port));
        window.StartBackUp(true);
        ASSERT_TRUE(WaitFor([&] { return standIn.Invocations().size() == 1 && State() == 2; }));
        // The zero timer makes the close run inside exec(), because an exit asked for before the
        // loop has started would not end it.
        QTimer::singleShot(0, &window, [&] {
            window.on_closeBtn_clicked(true, false);
            // The loop ends on return: the quit is still on its way.
            EXPECT_TRUE(window.BackupClient().CommandsPending());
        });
        code = QCoreApplication::exec();
        // The state is 0 already, though the quit line goes out only while the window and its
        // client are destroyed at the end of this block.
        EXPECT_EQ(State(), 0);
    }
    EXPECT_EQ(code, FatherTabWidget::kExitCode);
    EXPECT_EQ(standIn.Commands(), (QStringList{"qprocess::quite", "ended"}));
    EXPECT_FALSE(StandInRuns());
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
        // No program is launched here, and without this call the client would refuse each command
        // for want of something to send on.
        window->BackupClient().CreateSocket();
        server.reply = "qprocess::restart\n";   // changes no state
    }
    void TearDown() override
    {
        // The window goes before the state is reset, so whatever its client does to the state on
        // the way out is cleared too.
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
        // The server's reply brings no news from the client, so each signal counted here comes
        // from the operation itself, including those that send nothing.
        EXPECT_EQ(changes.size(), ++round);
        if (c.line) {
            expected << c.line;
            ASSERT_TRUE(WaitFor([&] { return server.lines.size() == expected.size(); }));
        }
    }
    // Rows without a line have nothing to wait for. A line sent by mistake would show in the
    // comparison below, as an extra entry between the expected ones.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(server.lines, expected);
}

// The four later commands are given before the event loop runs again, so the pause still finds
// state 2. They produce three lines, so one of them sends nothing, and the quit leaves the state
// at 0.
TEST_F(BackupServicesTest, TheRecordPlanCommandsReachTheClient)
{
    window->slot_SendBackUpProgress(2);   // as 0: start with timed recording
    ASSERT_TRUE(WaitFor([&] { return State() == 2; }));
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
    // The window reports through a modal box that would hold the test up for good. The timer still
    // fires inside the box's own event loop, notes the text and accepts the box.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // The search for "backup" keeps other labels out of the list, so that one box gives
            // one entry.
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (label->text().contains("backup"))
                    shown << label->text();
            box->accept();
        }
    });
    watcher.start(20);
    // Must be set before the window is built, and is cleared again before the second window, which
    // has to stay silent.
    Program().StartRecordPlan = true;
    {
        FatherTabWidget window;
        ASSERT_TRUE(WaitFor([&] { return shown.size() == 1; }, 10000));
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

// 70000 is beyond the 65535 a port can hold, and abc is no number, so both fall back to 9800, as
// do a missing entry and an empty path. Merely cutting 70000 down to 16 bits would have given
// 4464.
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
        // Closed before ProgramSettings reads the path, so that the text is in the file and not
        // still in the buffer.
        file.close();
        const CClient::Settings settings = CClient::ProgramSettings(path);
        EXPECT_EQ(settings.port, c.port);
        EXPECT_EQ(settings.program, QCoreApplication::applicationDirPath() + "/rurivi-tornavel");
        EXPECT_EQ(settings.quitGraceSeconds, 45);
    }
    EXPECT_EQ(CClient::ProgramSettings(QString()).port, 9800);
}
