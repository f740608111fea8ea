// From the start of the Rurivi process to its main window mapped on the X server, warm, with 1,000
// devices in data.xml and the login done at start: the staged program in a tree of its own, started
// again and again (the first run warms the caches) with this bench as its host, which shows the
// window ("VAD_Show") as soon as the client listens; min / median of the runs beside the target.
// Beside it the client's CPU time to that moment (all its threads), which does not grow with the
// machine's load as the wall time does, and the load average the runs saw.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/client/bench_client_start_up [runs] [devices]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "CChannelPeer.h"
#include "CStagedTree.h"
#include "CTreeProcess.h"
#include "app/CCipherKey.h"
#include "testsupport/TempFolder.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
// Last: Xlib's macros clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

int kDevices = 1000;
constexpr int kMainWindowSide = 600;
const std::string kChannel = "benchhost";   // the login's and the tips' windows are smaller

void AddDevices(const CStagedTree& tree)
{
    CCipherKey::Instance().SetKeyFile(tree.File("Organization/Cipher.ini"));
    XMLDeviceInfo file;
    file.loadFile(tree.File("Organization/data.xml"));
    for (int i = 0; i < kDevices; ++i) {
        DEVICE_INFO d;
        store::CopyTextField(d.DevName, ("Recorder " + std::to_string(i)).c_str());
        // Loopback addresses on a closed port: the start-up's logins fail at once.
        store::CopyTextField(d.Adress, ("127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250)).c_str());
        store::CopyTextField(d.UserName, "admin");
        store::CopyTextField(d.PassWord, "password");
        d.Port = 9;
        d.TotalChannel = 4;
        file.AddXmlDeviceNode(d);
    }
    file.Commit();
}

bool IsMainWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.override_redirect)
        return false;
    XClassHint hint{};
    bool ours = false;
    if (XGetClassHint(display, window, &hint)) {
        ours = hint.res_class && std::string(hint.res_class) == "Rurivi";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return ours && attributes.width >= kMainWindowSide && attributes.height >= kMainWindowSide;
}

// CPU seconds a process spent so far, user and system, its ended threads included (in clock ticks).
double CpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 0; i < 11 && fields >> field; ++i) {
    }
    double user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

double LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return load;
}

struct StartUp {
    double wall = -1;   // seconds from the start of the process to the map of its main window
    double cpu = -1;    // the client's CPU seconds by then
};

// -1 when the main window is not mapped within 30 s.
StartUp StartToMapped(const CStagedTree& tree, Display* display)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    CTreeProcess client(tree);
    CChannelPeer host;
    const auto start = Clock::now();
    if (!client.Start("Rurivi", {kChannel}, {}, tree.File("client.log")) ||
        !host.Connect(tree.SocketFolder() + "/" + kChannel + "webcontrol", 30000) ||
        !host.Send(R"({"type":"heartbeat"};{"type":"VAD_Show"};)"))
        return {};
    const auto deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && IsMainWindow(display, event.xmap.window)) {
                const double wall = std::chrono::duration<double>(Clock::now() - start).count();
                return {wall, CpuSeconds(client.Pid())};
            }
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 5);
    }
    return {};
}

}   // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (argc > 2)
        kDevices = std::max(0, std::atoi(argv[2]));
    setenv("RURIVI_STAGE", RURIVI_STAGE_DIR, 0);
    CStagedTree tree(true, 1);
    Display* display = XOpenDisplay(nullptr);
    if (!tree.Problem().empty() || !display) {
        std::printf("%s\n", display ? tree.Problem().c_str() : "no X display");
        return 1;
    }
    AddDevices(tree);
    std::vector<double> times;
    std::vector<double> cpu;
    const double loadBefore = LoadAverage();
    for (int run = 0; run <= runs; ++run) {
        const StartUp startUp = StartToMapped(tree, display);
        if (startUp.wall < 0) {
            const std::string log = TempFolder::Read(tree.File("client.log"));
            std::printf("run %d: the main window was not mapped; the client's output ends with:\n%s\n", run,
                        log.substr(log.size() > 2000 ? log.size() - 2000 : 0).c_str());
            return 1;
        }
        if (run > 0) {   // the first run warms the caches
            times.push_back(startUp.wall);
            cpu.push_back(startUp.cpu);
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    const double median = times[times.size() / 2];
    std::printf("process start to main window mapped (warm, %d devices, login at start): min / median %.3f / %.3f s"
                "   target < 0.5 s   %s\n",
                kDevices, times.front(), median, median < 0.5 ? "met" : "OVER");
    std::printf("  the client's CPU time to the map (all threads, 10 ms steps): min / median %.2f / %.2f s;"
                "   load average %.2f before the runs, %.2f after\n",
                cpu.front(), cpu[cpu.size() / 2], loadBefore, LoadAverage());
    XCloseDisplay(display);
    return 0;
}
