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
#include <string>
#include <sys/resource.h>

#include "CControlServer.h"
#include "CDeviceFile.h"
#include "CSimDevice.h"
#include "CSimulator.h"
#include "platform/Platform.h"

namespace {
// Read by the signal handler on whichever thread the signal lands.
std::atomic<CSimulator*> g_simulator{nullptr};

void OnSignal(int) {
    if (CSimulator* simulator = g_simulator.load()) simulator->RequestQuit();
}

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
    g_simulator = &simulator;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("control %u\n", boundControl);
    for (const auto& line : control.Execute("list")) std::printf("%s\n", line.c_str());
    std::printf("ready\n");
    std::fflush(stdout);
    simulator.Wait();
    // A late signal finds no simulator once it is going.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    g_simulator = nullptr;
    control.Stop();
    simulator.Stop();
    return 0;
}
