/*
 * Reads CPU time, memory, context switches and load from the system clocks and /proc, and finds
 * the local X server so that its CPU time can be read too. The search first asks the display's
 * socket which process is at the other end and, failing that, scans the process list for a
 * matching command line. CPU times are running totals, so the cost of a piece of work is the
 * difference between two readings.
 */
#include "CpuMeter.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/ThreadWakes.h"

namespace {
double Seconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::string CommandLine(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The arguments in cmdline are separated by NUL bytes; as spaces they can be split with a
    // stream.
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}
}  // namespace

double ProcessCpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }

double ResidentMb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    // statm counts in pages: 25600 resident pages of 4096 bytes make 100 MB.
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

uint64_t ContextSwitches() {
    uint64_t switches = 0;
    for (pid_t thread : ThreadsOfThisProcess()) switches += ThreadWakes(thread);
    return switches;
}

namespace {
// The process at the other end of the display's local socket: the way to find a server started with
// -displayfd, whose command line names no display.
pid_t PeerOfDisplaySocket(const std::string& display) {
    const std::string path = "/tmp/.X11-unix/X" + display;
    // The socket file is tried first, then the abstract name of the same path, each on a fresh
    // socket.
    for (const bool abstract : {false, true}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
        // An abstract name begins with a NUL byte and ends where the length says, so the length
        // must be exact. For display 99 the path has 18 characters: with the 2-byte family that
        // makes 20 bytes for the file and 21 for the abstract name.
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        ucred peer{};
        socklen_t peerLength = sizeof peer;
        const bool found = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                           getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 && peer.pid > 0;
        close(fd);
        if (found) return peer.pid;
    }
    return 0;
}

bool IsXServer(pid_t pid) {
    std::istringstream words(CommandLine(pid));
    std::string program;
    words >> program;
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole word is kept.
    const std::string base = program.substr(program.rfind('/') + 1);
    return base == "Xvfb" || base == "Xorg" || base == "X";
}
}  // namespace

pid_t FindXServer() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::strchr(display, ':')) return 0;
    std::string number = std::strchr(display, ':');
    number = number.substr(0, number.find('.'));  // ":99"
    // The peer's program name is checked as well, since something other than an X server may hold
    // the socket.
    if (const pid_t peer = PeerOfDisplaySocket(number.substr(1)); peer && IsXServer(peer)) return peer;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        // Names that do not start with a number become 0 in atoi and are skipped.
        if (pid <= 0 || !IsXServer(pid)) continue;
        std::istringstream words(CommandLine(pid));
        std::string word;
        while (words >> word)
            if (word == number) found = pid;
        if (found) break;
    }
    closedir(proc);
    return found;
}

double ProcessCpuSecondsOf(pid_t pid) {
    if (pid <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so fields are counted from the last one.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields after the command: state is the 3rd of the line; utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    // Both values are in clock ticks: 250 ticks at 100 per second are 2.5 s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double LoadAverage() {
    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load;
}
