// The crash dump: every kind of crash, each in a child process of its own, writes its report.
#include "platform/Platform.h"
#include "app/CMyThread.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// The int is volatile so that the store through this pointer counts as a visible effect and is not
// dropped.
volatile int* g_nowhere = nullptr;

// Each level takes at least 1 KiB, so a stack of 8 MiB, for example, is used up in fewer than 8192
// calls, long before depth could overflow.
__attribute__((noinline)) int Recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth < 0)
        return 0;
    return Recurse(depth + 1) + frame[0];   // not a tail call: every level keeps its frame
}

void NullPointer() { *g_nowhere = 1; }
void StackOverflow() { Recurse(1); }
void Abort() { std::abort(); }

// A stack overflow needs ownCrashStack: an alternate signal stack belongs to one thread, and the
// handler has no room on the exhausted one. A null pointer leaves the normal stack usable, so that
// case passes false.
void OnWorker(void (*crash)(), bool ownCrashStack)
{
    std::thread worker([=] {
        if (ownCrashStack)
            UseCrashStackOnThisThread();
        crash();
    });
    worker.join();
}

void NullPointerOnWorker() { OnWorker(&NullPointer, false); }
void StackOverflowOnWorker() { OnWorker(&StackOverflow, true); }

// The program's own worker thread gives itself the crash stack.
void StackOverflowOnProgramThread()
{
    CMyThread worker;
    worker.SetFunc([](void*) -> void* {
        StackOverflow();
        return nullptr;
    }, nullptr);
    worker.start();
    worker.wait();
}

// Runs the crash in a child that installed the handler; the child's end status.
int CrashInChild(const std::string& dumpPath, void (*crash)())
{
    // The fork keeps the test runner alive, as only the child installs the handler and dies.
    const pid_t child = fork();
    if (child == 0) {
        InstallCrashDumpHandler(dumpPath);
        crash();
        // Reached only when the crash did not happen. The child then ends normally, which the
        // callers' WIFSIGNALED check reports, and _exit skips the exit handlers and buffered
        // output copied from the test runner.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

}  // namespace

TEST(CrashDump, ReportNamesSignalAndBacktrace)
{
    TempFolder folder;
    const std::string path = folder.File("Test.dmp");
    ASSERT_TRUE(WriteCrashDump(path, SIGSEGV));
    const std::string text = TempFolder::Read(path);
    // SIGSEGV is 11 on Linux.
    EXPECT_NE(text.find("signal 11"), std::string::npos);
    EXPECT_NE(text.find("backtrace:"), std::string::npos);
}

TEST(CrashDump, EveryCrashKindWritesTheDump)
{
    struct Case {
        const char* kind;
        void (*crash)();
        int signal;
    };
    const Case cases[] = {
        {"null pointer", &NullPointer, SIGSEGV},
        {"stack overflow", &StackOverflow, SIGSEGV},
        {"abort", &Abort, SIGABRT},
        {"null pointer on a worker thread", &NullPointerOnWorker, SIGSEGV},
        {"stack overflow on a worker thread", &StackOverflowOnWorker, SIGSEGV},
        {"stack overflow on a CMyThread", &StackOverflowOnProgramThread, SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh folder for each case, so that a report from an earlier one cannot pass for this
        // one.
        TempFolder folder;
        const std::string path = folder.File("Test.dmp");
        const int status = CrashInChild(path, c.crash);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);   // the crash still ends the process
        const std::string report = TempFolder::Read(path);
        // The newline closes the number: without it, a search for signal 6 would also accept
        // "signal 64".
        EXPECT_NE(report.find("signal " + std::to_string(c.signal) + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("backtrace:"), std::string::npos);
    }
}

// The child changes its working directory between installing the handler and crashing, so a name
// resolved only at the crash would put the dump in "elsewhere".
TEST(CrashDump, RelativeDumpNameStaysInTheFolderOfInstallation)
{
    TempFolder folder;
    folder.MakeFolder("start");
    folder.MakeFolder("elsewhere");
    const pid_t child = fork();
    if (child == 0) {
        // A failed chdir ends the child with a plain exit, so the WIFSIGNALED check stops the test
        // before the folders are compared.
        if (chdir(folder.File("start").c_str()) != 0)
            _exit(1);
        InstallCrashDumpHandler("Test.dmp");
        if (chdir(folder.File("elsewhere").c_str()) != 0)
            _exit(1);
        NullPointer();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_NE(TempFolder::Read(folder.File("start/Test.dmp")).find("signal 11"), std::string::npos);
    EXPECT_EQ(TempFolder::Read(folder.File("elsewhere/Test.dmp")), "");
}
