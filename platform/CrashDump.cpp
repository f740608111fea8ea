#include "platform/Platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace platform {

namespace {
char g_dumpPath[PATH_MAX + 16];

const int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

void WriteText(int fd, const char* text)
{
    ssize_t ignored = write(fd, text, strlen(text));
    (void)ignored;
}

// Only async-signal-safe calls from here on: it runs inside the signal handler.
bool WriteReport(const char* path, int signalNumber)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char line[128];
    snprintf(line, sizeof line, "signal %d\nthread %ld\nprocess %ld\nbacktrace:\n", signalNumber,
             long(syscall(SYS_gettid)), long(getpid()));
    WriteText(fd, line);
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
    return true;
}

// SA_RESETHAND has put the default action back: the raised signal ends the process on return.
void OnFatalSignal(int signalNumber)
{
    WriteReport(g_dumpPath, signalNumber);
    raise(signalNumber);
}

// Room for the report's backtrace on top of the system's own minimum.
size_t CrashStackSize()
{
    const long minimum = sysconf(_SC_SIGSTKSZ);
    const size_t wanted = 64 * 1024;
    return minimum > 0 && size_t(minimum) * 4 > wanted ? size_t(minimum) * 4 : wanted;
}

// The calling thread's alternate stack, released when the thread ends.
class CrashStack {
public:
    CrashStack() : m_memory(CrashStackSize())
    {
        stack_t stack{};
        stack.ss_sp = m_memory.data();
        stack.ss_size = m_memory.size();
        m_installed = sigaltstack(&stack, nullptr) == 0;
    }
    ~CrashStack()
    {
        if (!m_installed)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    CrashStack(const CrashStack&) = delete;
    CrashStack& operator=(const CrashStack&) = delete;

private:
    std::vector<char> m_memory;
    bool m_installed = false;
};

}  // namespace

bool WriteCrashDump(const std::string& dumpPath, int signalNumber)
{
    return WriteReport(dumpPath.c_str(), signalNumber);
}

void UseCrashStackOnThisThread()
{
    thread_local CrashStack stack;
    (void)stack;
}

void InstallCrashDumpHandler(const std::string& dumpPath)
{
    // Fixed now: a later change of the working directory must not move the dump.
    snprintf(g_dumpPath, sizeof g_dumpPath, "%s", AbsolutePath(dumpPath).c_str());
    void* warm[1];
    backtrace(warm, 1);   // loads libgcc now, not inside the handler
    UseCrashStackOnThisThread();
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals)
        sigaction(sig, &action, nullptr);
}

}  // namespace platform
