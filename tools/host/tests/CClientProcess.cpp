/*
 * Builds a private runtime tree for one client, runs the client in it as a child process and
 * collects its exit status. Construction makes the tree and keeps a failure as text in m_problem;
 * Start forks into the tree, and Wait and Running poll the child. Once m_status holds a code the
 * child has been reaped and is not waited for again.
 */
#include "CClientProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Hard links where the file system allows them: every test gets its tree in a moment.
void LinkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    // The first try may have left part of the tree behind, hence overwrite_existing. This call
    // takes no error code, so a failure throws and ends up in m_problem.
    if (error)
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

int StatusCode(int status)
{
    // An exit with 3 gives 3, a death by SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string CClientProcess::Stage()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return stage ? stage : "";
}

CClientProcess::CClientProcess(Organisation organisation)
{
    try {
        MakeTree(organisation);
    } catch (const std::exception& e) {
        m_problem = e.what();
    }
}

CClientProcess::~CClientProcess()
{
    // Running reaps a child that has already ended, so the kill goes only to a process that is
    // still ours.
    if (Running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void CClientProcess::MakeTree(Organisation organisation)
{
    const fs::path stage = Stage();
    for (const fs::directory_entry& entry : fs::directory_iterator(stage))
        if (entry.path().filename() != "Organization")
            LinkOrCopy(entry.path(), fs::path(m_tree.Root()) / entry.path().filename());
    m_tree.MakeFolder("work");
    const std::string prepare = stage.parent_path().string() + "/tests/rurivi_prepare_organisation";
    const std::string command = prepare + " '" + m_tree.File("Organization") + "'" +
                                (organisation == Organisation::AutoLogin ? " --auto-login" : "") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        m_problem = "the organisation folder could not be prepared: " + command;
}

bool CClientProcess::Start(const std::vector<std::string>& arguments)
{
    const std::string program = m_tree.File("bin/Rurivi");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Without this reset Wait would return the previous run's status.
    m_status = -1;
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);   // a test that dies takes its client with it
        setenv("TMPDIR", m_tree.Root().c_str(), 1);
        if (chdir(WorkFolder().c_str()) != 0)
            _exit(126);
        // The client's debug output would drown the test's own.
        if (!std::getenv("RURIVI_TEST_CLIENT_OUTPUT")) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. The fork has succeeded, so Start still returns true and
        // the failure shows as exit code 127 from Wait.
        _exit(127);
    }
    return m_pid > 0;
}

bool CClientProcess::Running()
{
    // Wait also gives -1 for a child that was never started, hence the second test.
    return Wait(0) < 0 && m_pid > 0;
}

int CClientProcess::Wait(int ms)
{
    if (m_pid <= 0 || m_status >= 0)
        return m_status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = StatusCode(status);
            return m_status;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
