/*
 * Runs a program from the test's tree in a process group of its own and reports how it ended.
 * Start forks and prepares the child before the exec, Wait polls for its end and keeps the code in
 * m_status, and the destructor kills the group if the program still runs. Failures in the child
 * appear as exit codes from Wait: 125 for the output, 126 for the working folder, 127 for the
 * exec.
 */
#include "CTreeProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "CStagedTree.h"

namespace {

int StatusCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In the child: where stdout and stderr go.
void RedirectOutput(const std::string& log)
{
    if (log.empty() && std::getenv("RURIVI_TEST_CLIENT_OUTPUT"))
        return;
    // The child is in the work folder by now, so a relative log path starts there. The copies dup2
    // makes do not inherit close-on-exec and survive the exec, while fd itself closes.
    const int fd = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        _exit(125);
    dup2(fd, 1);
    dup2(fd, 2);
}

}  // namespace

CTreeProcess::~CTreeProcess()
{
    if (Running()) {
        // A negative pid addresses the whole group; only its leader is our child to reap.
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool CTreeProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment, const std::string& log)
{
    const std::string path = m_tree.File("bin/" + program);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    m_status = -1;
    m_pid = fork();
    if (m_pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test that dies takes its program with it
        setenv("TMPDIR", m_tree.Root().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_tree.SocketFolder().c_str(), 1);
        // Set last, so an entry here replaces the TMPDIR or XDG_RUNTIME_DIR from above.
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (chdir(m_tree.WorkFolder().c_str()) != 0)
            _exit(126);
        RedirectOutput(log);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    if (m_pid > 0)
        setpgid(m_pid, m_pid);   // also here, so that a kill right after the start reaches the group
    return m_pid > 0;
}

bool CTreeProcess::Running()
{
    return Wait(0) < 0 && m_pid > 0;
}

int CTreeProcess::Wait(int ms)
{
    // The system may give a reaped pid to another process, so the stored code is returned instead
    // of asking again.
    if (m_pid <= 0 || m_status >= 0)
        return m_status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = StatusCode(status);
            return m_status;
        }
        // Tested after waitpid, so even Wait(0) looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
