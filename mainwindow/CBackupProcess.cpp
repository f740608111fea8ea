#include "mainwindow/CBackupProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

CBackupProcess::CBackupProcess(QObject* parent) : QProcess(parent), m_parent(::getpid())
{
}

void CBackupProcess::setupChildProcess()
{
    // In the child, before the program runs: only async-signal-safe calls.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The client may have ended before the request was made.
    if (::getppid() != pid_t(m_parent))
        ::_exit(1);
}
