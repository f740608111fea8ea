// rurivi-devsim: plays the recorders and cameras of a device file until told to quit.
//
//   rurivi-devsim --devices FILE [--control-port N] [--search-port N] [--account-port N]
//
// Prints "control <port>", one "device <name> <address> <port>" line per device and "ready" on
// standard output once everything listens.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>

#include "CControlServer.h"
#include "CDeviceFile.h"
#include "CSimDevice.h"
#include "CSimulator.h"
#include "platform/Platform.h"

namespace {
sigset_t QuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// SIGINT and SIGTERM are taken by a thread of their own, which asks the simulator to quit as the
// control socket does: a handler could interrupt a thread that holds the simulator's lock.
class QuitSignalThread {
public:
    explicit QuitSignalThread(CSimulator& simulator) : thread_([this, &simulator] {
        const sigset_t quit = QuitSignals();
        int signal = 0;
        sigwait(&quit, &signal);
        if (!going_) simulator.RequestQuit();
    }) {}
    ~QuitSignalThread() {
        going_ = true;
        pthread_kill(thread_.native_handle(), SIGTERM);
        thread_.join();
    }

private:
    std::atomic<bool> going_{false};
    std::thread thread_;
};

bool PortArgument(const char* text, uint16_t* port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!end || *end || value < 0 || value > 65535) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

// Every client connection is a descriptor: take all the process may have.
void RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        std::fprintf(stderr, "rurivi-devsim: cannot raise the open-file limit\n");
}

int Usage() {
    std::fprintf(stderr, "usage: rurivi-devsim --devices FILE [--control-port N] [--search-port N] [--account-port N]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string file;
    int controlPort = -1, searchPort = -1, accountPort = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        uint16_t port = 0;
        if (i + 1 >= argc) return Usage();
        if (arg == "--devices") {
            file = argv[++i];
        } else if ((arg == "--control-port" || arg == "--search-port" || arg == "--account-port") &&
                   PortArgument(argv[i + 1], &port)) {
            ++i;
            (arg == "--control-port" ? controlPort : arg == "--search-port" ? searchPort : accountPort) = port;
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();
    SimulatorSpec spec;
    std::string error;
    if (!CDeviceFile::Load(file, &spec, &error)) {
        std::fprintf(stderr, "rurivi-devsim: %s\n", error.c_str());
        return 1;
    }
    if (controlPort >= 0) spec.controlPort = static_cast<uint16_t>(controlPort);
    if (searchPort >= 0) spec.searchPort = static_cast<uint16_t>(searchPort);
    if (accountPort >= 0) spec.accountPort = static_cast<uint16_t>(accountPort);
    std::signal(SIGPIPE, SIG_IGN);
    RaiseOpenFileLimit();
    // Blocked before any thread starts, so every thread inherits it and only the quit thread takes them.
    const sigset_t quit = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    CSimulator simulator(spec);
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "rurivi-devsim: %s\n", error.c_str());
        return 1;
    }
    CControlServer control(simulator);
    uint16_t boundControl = 0;
    if (!control.Start(spec.controlPort, &boundControl)) {
        std::fprintf(stderr, "rurivi-devsim: cannot listen on control port %d\n", spec.controlPort);
        return 1;
    }
    QuitSignalThread quitSignals(simulator);
    std::printf("control %u\n", boundControl);
    for (const auto& line : control.Execute("list")) std::printf("%s\n", line.c_str());
    std::printf("ready\n");
    std::fflush(stdout);
    simulator.Wait();
    control.Stop();
    simulator.Stop();
    return 0;
}
