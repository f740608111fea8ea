// The exit in a child process: local recordings are stopped first, then the event loop ends with 773.
#include "BackupTestKit.h"
#include "MainWindowTree.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include "mainwindow/FatherTabWidget.h"

class ExitTest : public MainWindowTree {};

static void RunExit(bool recording)
{
    int code = -1;
    long waitedMs = 0;
    {
        FatherTabWidget window;
        window.AddNewTab();
        COrgDataStore* store = COrgDataStore::GetInstance();
        store->SetLocalRecordState("5:1", recording);
        store->SetLocalRecordState("6:0", false);
        // The live module's recording notification clears the flag a little later.
        std::thread stopped([store] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            store->SetLocalRecordState("5:1", false);
        });
        const auto start = std::chrono::steady_clock::now();
        QTimer::singleShot(0, &window, [&] {
            window.on_closeBtn_clicked(true, false);
            waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        });
        code = qApp->exec();
        stopped.join();
    }
    fprintf(stderr, "%s, loop ended with %d\n", waitedMs >= 1000 ? "waited for the recording" : "ended at once", code);
    fflush(stderr);
    _exit(code);
}

// With the backup program running: the recording is stopped first, then the program is told to
// quit, and the loop ends with 773 without waiting for the program.
static void RunExitWithBackup()
{
    StandInProgram standIn;
    const quint16 port = FreePort();
    qputenv("STANDIN_PORT", QByteArray::number(port));
    int code = -1;
    bool quitBeforeStop = true;
    {
        FatherTabWidget window;
        window.AddNewTab();
        window.BackupClient().SetSettings(BackupSettings(standIn.path, port));
        window.StartBackUp(true);
        // The stand-in writes its arguments once it listens; the client's state follows its start.
        WaitWithEvents([&] { return !standIn.Invocations().isEmpty() && CGlobalContext::GetInstance()->BackupState == 2; },
                       10000);
        COrgDataStore* store = COrgDataStore::GetInstance();
        store->SetLocalRecordState("5:1", true);
        std::thread stopped([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            quitBeforeStop = standIn.Commands().contains("qprocess::quite");
            store->SetLocalRecordState("5:1", false);
        });
        QTimer::singleShot(0, &window, [&] { window.on_closeBtn_clicked(true, false); });
        code = qApp->exec();
        stopped.join();
    }
    // The window is gone; its client let the program end on its quit ("ended").
    fprintf(stderr, "state %d, %s, program got: %s, loop ended with %d\n", CGlobalContext::GetInstance()->BackupState,
            quitBeforeStop ? "quit before the recording stopped" : "recording stopped first",
            qPrintable(standIn.Commands().join(",")), code);
    fflush(stderr);
    _exit(code);
}

// A backup state left set while the client has no program: the exit still goes on.
static void RunExitWithStaleBackupState()
{
    int code = -1;
    {
        FatherTabWidget window;
        window.AddNewTab();
        CGlobalContext::GetInstance()->BackupState = 2;
        QTimer::singleShot(0, &window, [&] { window.on_closeBtn_clicked(true, false); });
        code = qApp->exec();
    }
    fprintf(stderr, "state %d, loop ended with %d\n", CGlobalContext::GetInstance()->BackupState, code);
    fflush(stderr);
    _exit(code);
}

TEST_F(ExitTest, AStaleBackupStateDoesNotHoldTheExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunExitWithStaleBackupState(), ::testing::ExitedWithCode(FatherTabWidget::kExitCode & 0xFF),
                "state 0, loop ended with 773");
}

TEST_F(ExitTest, WithTheBackupProgramRunningTheExitStopsRecordingsThenQuitsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int status = FatherTabWidget::kExitCode & 0xFF;
    EXPECT_EXIT(RunExitWithBackup(), ::testing::ExitedWithCode(status),
                "state 0, recording stopped first, program got: qprocess::quite,ended, loop ended with 773");
}

TEST_F(ExitTest, ExitStopsTheRecordingsFirstAndEndsWith773)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A process status keeps the low eight bits of the code.
    const int status = FatherTabWidget::kExitCode & 0xFF;
    EXPECT_EXIT(RunExit(true), ::testing::ExitedWithCode(status), "waited for the recording, loop ended with 773");
    EXPECT_EXIT(RunExit(false), ::testing::ExitedWithCode(status), "ended at once, loop ended with 773");
}

TEST_F(ExitTest, OnePassAsksToStopEveryChannelThatRecords)
{
    FatherTabWidget window;
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->SetLocalRecordState("5:1", true);
    store->SetLocalRecordState("6:0", false);
    store->SetLocalRecordState("7:3", true);
    EXPECT_EQ(window.LocalRecordStopPass(), 2);
    store->SetLocalRecordState("5:1", false);
    store->SetLocalRecordState("7:3", false);
    EXPECT_EQ(window.LocalRecordStopPass(), 0);
}
