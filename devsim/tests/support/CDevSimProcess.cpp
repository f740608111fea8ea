/*
 * Runs the simulator as a child process and talks to it over loopback TCP. Start writes the device
 * file, forks, and reads the child's standard output through a pipe until the line "ready"; the
 * lines before it fill in the ports and the device map, so the port getters, Find and Control
 * depend on a successful Start. Stop ends the child and deletes the temporary files. The
 * destructor calls Stop, which also cleans up after a Start that failed halfway.
 */
#include "CDevSimProcess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// A connection to 127.0.0.1:port, or -1.
int ConnectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

std::string CDevSimProcess::StageDir() {
    const char* stage = std::getenv("RURIVI_STAGE");
    return stage ? stage : "";
}

CDevSimProcess::~CDevSimProcess() { Stop(); }

uint16_t CDevSimProcess::FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 makes the kernel choose a free port, which getsockname reads back; closing
    // the socket gives it up, so another process may take it before the caller does.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool CDevSimProcess::Start(const std::string& deviceXml, std::string* error) {
    char pattern[] = "/tmp/devsim-test-XXXXXX";
    if (!mkdtemp(pattern)) {
        *error = "mkdtemp failed";
        return false;
    }
    directory_ = pattern;
    const std::string file = directory_ + "/devices.xml";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the child can open it.
    std::ofstream(file) << deviceXml;
    int out[2];
    if (pipe(out) != 0) {
        *error = "pipe failed";
        return false;
    }
    const std::string program = StageDir() + "/bin/rurivi-devsim";
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that crashes takes its simulator with it
        // The limits are set between fork and exec, so they bind the simulator and not the test
        // process.
        for (const Limit& wanted : limits_) {
            rlimit limit{wanted.soft, wanted.hard};
            if (setrlimit(static_cast<__rlimit_resource>(wanted.resource), &limit) != 0) _exit(126);
        }
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), "--devices", file.c_str(), "--control-port", "0", "--search-port", "0",
              "--account-port", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its own write end, or read would not report end of file when the child
    // dies and ReadReady would wait out its whole deadline.
    close(out[1]);
    bool ready = ReadReady(out[0], error);
    close(out[0]);
    return ready;
}

// Takes lines such as "control 4000" or "OK search=6000 account=6001 p2p=6002"; a device line
// carries name, address and port. Other first words are ignored, and fields are split at white
// space, so a device name must not contain a space.
void CDevSimProcess::ParseLine(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "control") {
        in >> controlPort_;
    } else if (word == "device") {
        std::string name;
        Device device;
        in >> name >> device.address >> device.port;
        devices_[name] = device;
    } else if (word == "OK") {
        for (std::string field; in >> field;) {
            if (field.rfind("search=", 0) == 0) searchPort_ = std::atoi(field.c_str() + 7);
            if (field.rfind("account=", 0) == 0) accountPort_ = std::atoi(field.c_str() + 8);
            if (field.rfind("p2p=", 0) == 0) p2pPort_ = std::atoi(field.c_str() + 4);
        }
    }
}

bool CDevSimProcess::ReadReady(int fd, std::string* error) {
    std::string text;
    // Encoding the test clips takes a while on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got <= 0) {
            *error = "rurivi-devsim ended before it was ready";
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
        size_t end;
        // One read may bring several lines or end inside one; the unfinished tail stays in text
        // for the next read.
        while ((end = text.find('\n')) != std::string::npos) {
            std::string line = text.substr(0, end);
            text.erase(0, end + 1);
            if (line == "ready") return true;
            ParseLine(line);
        }
    }
    *error = "rurivi-devsim not ready in time";
    return false;
}

// An unknown name gives an empty address and port 0.
CDevSimProcess::Device CDevSimProcess::Find(const std::string& name) const {
    auto found = devices_.find(name);
    return found == devices_.end() ? Device{} : found->second;
}

// Collects lines until one starts with OK or ERR. If the simulator closes the connection or is
// silent for 10 seconds, the lines so far are returned without such an ending; a failed connection
// gives the single line "ERR connect".
std::vector<std::string> CDevSimProcess::Control(const std::string& command) const {
    std::vector<std::string> lines;
    const int fd = ConnectLoopback(controlPort_);
    if (fd < 0) return {"ERR connect"};
    std::string request = command + "\n";
    (void)!write(fd, request.data(), request.size());
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
        size_t end;
        bool done = false;
        while ((end = text.find('\n')) != std::string::npos) {
            lines.push_back(text.substr(0, end));
            text.erase(0, end + 1);
            done = lines.back().rfind("OK", 0) == 0 || lines.back().rfind("ERR", 0) == 0;
        }
        if (done) break;
    }
    close(fd);
    return lines;
}

// Works in lockstep: each line is sent only after the previous one was answered. A timeout or a
// closed connection ends the exchange, so fewer answers than lines shows where it stopped. *keep
// is set only once a connection was made.
std::vector<std::string> CDevSimProcess::Converse(int port, const std::vector<std::string>& lines, int* keep) {
    std::vector<std::string> answers;
    const int fd = ConnectLoopback(port);
    if (fd < 0) return answers;
    std::string pending;
    char buffer[4096];
    for (const auto& line : lines) {
        std::string request = line + "\n";
        (void)!write(fd, request.data(), request.size());
        size_t end;
        while ((end = pending.find('\n')) == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) break;
            ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got <= 0) break;
            pending.append(buffer, static_cast<size_t>(got));
        }
        if (end == std::string::npos) break;
        answers.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    if (keep) {
        *keep = fd;
    } else {
        close(fd);
    }
    return answers;
}

void CDevSimProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // waitpid returns 0 while the child runs, so this waits up to about 5 seconds (100 times
        // 50 ms). If the child is reaped here, the next waitpid returns -1 and the SIGKILL branch
        // is skipped.
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        // Keeps a second Stop, such as the destructor's, from signalling a pid the system may have
        // reused.
        pid_ = -1;
    }
    if (!directory_.empty()) {
        std::remove((directory_ + "/devices.xml").c_str());
        rmdir(directory_.c_str());
        directory_.clear();
    }
}

int CDevSimProcess::CloudPort() const {
    for (const std::string& line : Control("list")) {
        // The leading space ties the match to the start of a field; the 7 added below is the
        // length of " cloud=", so " cloud=8080" gives 8080.
        const auto at = line.find(" cloud=");
        if (line.rfind("OK", 0) == 0 && at != std::string::npos)
            return std::atoi(line.c_str() + at + 7);
    }
    return 0;
}
