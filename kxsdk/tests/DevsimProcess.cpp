/*
 * Runs one rurivi-devsim as a child process and talks to it over a loopback control socket. Start
 * writes the device file into a new folder, forks, and polls until the control port accepts a
 * connection or the child has ended. Command opens a connection of its own for each request and
 * reads up to the closing OK or ERR line. Stop sends quit that way, then kills a child that does
 * not end in time. The process id links them: -1 means there is nothing to stop.
 */
#include "kxsdk/tests/DevsimProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

std::string Program()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return std::string(stage ? stage : ".") + "/bin/rurivi-devsim";
}

// The connected socket, which the caller has to close, or -1 when nothing accepts on the port.
int ConnectLoopback(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

DevsimProcess::~DevsimProcess()
{
    Stop();
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed before the return, so another process can still take the port.
uint16_t DevsimProcess::FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool DevsimProcess::Start(const std::string& deviceFile, std::string* why)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kxsdk-devsim-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) {
        *why = "mkdtemp failed";
        return false;
    }
    m_folder = folder;
    m_controlPort = FreePort();
    const std::string path = m_folder + "/devices.xml";
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the child starts.
    std::ofstream(path) << deviceFile;

    const std::string program = Program();
    m_pid = fork();
    if (m_pid == 0) {
        const std::string control = std::to_string(m_controlPort);
        execl(program.c_str(), program.c_str(), "--devices", path.c_str(), "--control-port", control.c_str(),
              "--search-port", "0", "--account-port", "0", static_cast<char*>(nullptr));
        // Reached when execl fails. The parent then reports the raw wait status, 127 * 256 =
        // 32512.
        _exit(127);
    }
    // Encoding the test clips takes a while on a loaded machine.
    for (int attempt = 0; attempt < 1200; ++attempt) {
        int status = 0;
        // Checked on each round, so a child that ends early is reported at once and not after the
        // full 1200 * 100 ms, two minutes.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            *why = program + " ended with status " + std::to_string(status);
            return false;
        }
        const int fd = ConnectLoopback(m_controlPort);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *why = "control socket of rurivi-devsim never answered";
    // The child may still run here; m_pid stays set, so Stop or the destructor ends it.
    return false;
}

void DevsimProcess::Stop()
{
    if (m_pid <= 0)
        return;
    Command("quit");
    // Up to 100 * 50 ms, five seconds, for a clean end. After SIGKILL the blocking waitpid
    // collects the child, so no zombie stays behind.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::string DevsimProcess::Command(const std::string& line)
{
    const int fd = ConnectLoopback(m_controlPort);
    if (fd < 0)
        return std::string();
    const std::string request = line + "\n";
    if (write(fd, request.data(), request.size()) != ssize_t(request.size())) {
        close(fd);
        return std::string();
    }
    std::string answer;
    char buffer[4096];
    // The answer ends with a line that starts with OK or ERR.
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        answer.append(buffer, size_t(got));
        // The search starts before the final newline to find the start of the last line. In
        // "a\nOK\n", 5 characters, it starts at index 3, finds the newline at 1 and leaves "OK\n"
        // as the tail.
        const auto lastLine = answer.rfind('\n', answer.size() >= 2 ? answer.size() - 2 : 0);
        const std::string tail = answer.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
        if (!answer.empty() && answer.back() == '\n' && (tail.rfind("OK", 0) == 0 || tail.rfind("ERR", 0) == 0))
            break;
    }
    close(fd);
    return answer;
}
