#include "platform/Platform.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {
char g_dumpPath[4096];

void WriteText(int fd, const char* text)
{
    ssize_t ignored = write(fd, text, strlen(text));
    (void)ignored;
}

// Only async-signal-safe calls from here on: it runs inside the signal handler.
bool WriteReport(const char* path, int signalNumber)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

void OnFatalSignal(int signalNumber)
{
    WriteReport(g_dumpPath, signalNumber);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}
}  // namespace

bool WriteCrashDump(const std::string& dumpPath, int signalNumber)
{
    return WriteReport(dumpPath.c_str(), signalNumber);
}

void InstallCrashDumpHandler(const std::string& dumpPath)
{
    snprintf(g_dumpPath, sizeof g_dumpPath, "%s", dumpPath.c_str());
    void* warm[1];
    backtrace(warm, 1);   // loads libgcc now, not inside the handler
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        signal(sig, OnFatalSignal);
}

}  // namespace platform
