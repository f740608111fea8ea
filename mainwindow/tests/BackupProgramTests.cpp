// The backup client with the real backup program, rurivi-tornavel, in a tree of its own: started,
// paused, resumed and told to quit through the controller, then started again in the same run.
#include "BackupTestKit.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/CGlobalContext.h"
#include "mainwindow/CClient.h"
#include "store/COrgDataStore.h"
#include "testsupport/QtEventWait.h"
#include "tools/tornavel/tests/TornavelProgram.h"

namespace {

// Generous: the machine may be loaded.
bool Wait(const std::function<bool()>& done)
{
    return WaitWithEvents(done, 60000);
}

// Reads the global context afresh on each call, so the polling lambdas see the state change while
// events run.
int State()
{
    return CGlobalContext::GetInstance()->BackupState;
}

TEST(BackupProgram, IsStartedPausedResumedAndQuitAndThenStartsAgain)
{
    TornavelProgram program;
    program.WriteConfig();
    COrgDataStore::GetInstance()->SetCurrentUserName("admin");
    // The state is process-wide. A 2 left over from earlier would satisfy the first wait in the
    // loop before the program had started.
    CGlobalContext::GetInstance()->BackupState = 0;
    RecordingBackupHost host;
    CClient::Settings settings;
    settings.program = program.ProgramPath();
    settings.port = program.Port();
    CClient client(settings, &host);
    QSignalSpy finished(&client, &CClient::sig_commandFinished);
    QSignalSpy failed(&client, &CClient::sig_commandFailed);
    // One row per command: the method to call, the code its finished signal must carry and the
    // state that must hold by then. Pausing, for example, finishes with code 1 and leaves state 3.
    const struct {
        bool (CClient::*send)();
        int code;
        int state;
    } steps[] = {{&CClient::PauseBackup, 1, 3}, {&CClient::StartBackup, 0, 2}, {&CClient::RestartBackup, 4, 2}};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(client.StartProcess(true));
        ASSERT_TRUE(Wait([&] { return State() == 2; }));
        // Ready once it answers on its own port.
        ASSERT_TRUE(Wait([&] { return !program.Send("qprocess::status").isEmpty(); }));
        for (const auto& step : steps) {
            // Emptied before each command, so that a size of 1 below can only mean this command's
            // answer.
            finished.clear();
            EXPECT_TRUE((client.*step.send)());
            ASSERT_TRUE(Wait([&] { return finished.size() == 1; }));
            EXPECT_EQ(finished.first().first().toInt(), step.code);
            EXPECT_EQ(State(), step.state);
        }
        finished.clear();
        EXPECT_TRUE(client.QuitBackup());
        // Read without running events: the state has to fall to 0 within the QuitBackup call,
        // before the answer arrives.
        EXPECT_EQ(State(), 0);
        // The answer alone is not enough. The next pass starts the program again, so the old
        // process must have gone as well.
        ASSERT_TRUE(Wait([&] { return finished.size() == 1 && !client.ProgramRunning(); }));
        EXPECT_EQ(finished.first().first().toInt(), 3);
        EXPECT_EQ(State(), 0);
    }
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    QFile log(program.OrgFolder() + "/tornavel.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Two passes through the loop, so each line has to be in the log exactly twice.
    for (const char* line : {"started for admin, running", "paused", "resumed", "restarting with the saved plan",
                             "told to quit", "ended"})
        EXPECT_EQ(text.count(QLatin1String(line)), 2) << line;
}

}  // namespace
