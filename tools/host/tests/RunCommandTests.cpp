// The run command (scripts/run.sh) as a user starts it: a copy of the script beside a setup that only
// talks as a build does, the real simulator, and a host that keeps the device file it is handed. The
// host must be handed the ports the simulator took, and the terminal must show only the run command's
// own lines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CStagedTree.h"
#include "testsupport/SourceFile.h"
#include "testsupport/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDevicePort = 6036;

// Addresses of this test process alone, so that runs side by side never meet.
std::string Address(int last)
{
    const int pid = int(getpid());
    return "127." + std::to_string(pid % 250 + 1) + "." + std::to_string(pid / 250 % 250 + 1) + "." + std::to_string(last);
}

const char* const kDevices[] = {"NVR Lobby", "IPC-Gate"};

// The devices of one case, on addresses of their own: the simulator of the case before may still be
// going away.
std::vector<std::pair<std::string, std::string>> Devices(int index)
{
    return {{kDevices[0], Address(10 + 2 * index)}, {kDevices[1], Address(11 + 2 * index)}};
}

std::string DeviceFile(const std::vector<std::pair<std::string, std::string>>& devices)
{
    std::string xml = R"(<DevSim controlPort="0" searchPort="0" accountPort="0">
  <P2PServer port="0" login="p2p" password="p2p-test" statePort="0"/>
  <CloudService port="0"/>
)";
    for (const auto& [name, address] : devices)
        xml += "  <Device name=\"" + name + "\" address=\"" + address + "\" port=\"" + std::to_string(kDevicePort) +
               "\" user=\"admin\" password=\"pw\" type=\"2\" analog=\"1\" main=\"160x120\" sub=\"160x120\" fps=\"5\">"
               "<Channel index=\"0\" name=\"A\" colour=\"#C03030\"/></Device>\n";
    return xml + "</DevSim>\n";
}

// Holds a port as another program on the machine would.
int Take(const std::string& address, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void WriteProgram(const std::string& path, const std::string& text)
{
    TempFolder::Write(path, text);
    chmod(path.c_str(), 0755);
}

// The ports of the device file's devices by name.
std::map<std::string, int> DevicePorts(const std::string& xml)
{
    std::map<std::string, int> ports;
    static const std::regex device(R"re(<Device\b[^>]*\bname="([^"]*)"[^>]*\bport="([0-9]+)")re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), device), end; it != end; ++it)
        ports[(*it)[1]] = std::stoi((*it)[2]);
    return ports;
}

std::string RunInTerminal(const std::string& command, int* status)
{
    FILE* terminal = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (size_t got; terminal && (got = fread(buffer, 1, sizeof buffer, terminal)) > 0;)
        text.append(buffer, got);
    *status = terminal ? pclose(terminal) : -1;
    return text;
}

}  // namespace

TEST(RunCommand, HandsTheHostThePortsTheSimulatorTookAndShowsOnlyItsOwnLines)
{
    const struct {
        const char* what;
        std::set<std::string> taken;   // devices whose port something else holds
    } cases[] = {
        {"nothing taken", {}},
        {"the recorder's port taken", {"NVR Lobby"}},
        {"every port taken", {"NVR Lobby", "IPC-Gate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto devices = Devices(int(&c - cases));
        TempFolder root;
        // The script in a source tree of its own; its setup only talks, as a build does.
        fs::create_directories(root.File("src/scripts"));
        fs::copy_file(SourceFile("scripts/run.sh"), root.File("src/scripts/run.sh"));
        WriteProgram(root.File("src/scripts/setup.sh"), "#!/bin/sh\n"
                                                        "echo '[1/2] Building CXX object app/IPCServer.cpp.o'\n"
                                                        "echo 'warning: unused variable' >&2\n");
        const std::string bin = root.File("build/stage/bin");
        fs::create_directories(bin);
        fs::create_symlink(CStagedTree::Stage() + "/bin/rurivi-devsim", bin + "/rurivi-devsim");
        WriteProgram(bin + "/Rurivi", "#!/bin/sh\nexit 0\n");
        // The host keeps what it is handed and talks as Qt programs do without a runtime folder.
        WriteProgram(bin + "/rurivi-host", "#!/bin/sh\n"
                                           "while [ $# -gt 0 ]; do [ \"$1\" = --devices ] && cp \"$2\" \"$HANDED\"; shift; done\n"
                                           "echo \"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-x'\" >&2\n"
                                           "echo 'IPCServer::onNewConnection'\n");
        TempFolder::Write(root.File("devices.xml"), DeviceFile(devices));
        std::vector<int> held;
        for (const auto& [name, address] : devices)
            if (c.taken.count(name)) {
                held.push_back(Take(address, kDevicePort));
                ASSERT_GE(held.back(), 0) << address;
            }

        int status = -1;
        const std::string terminal =
            RunInTerminal("cd '" + root.Root() + "' && env -u RURIVI_RUN_STAGE -u RURIVI_RUN_LOG -u RURIVI_DEVICES DISPLAY=:0 "
                "BUILD_DIR='" + root.File("build") + "' RURIVI_DEVICES='" + root.File("devices.xml") + "' HANDED='" +
                root.File("handed.xml") + "' timeout 120 bash src/scripts/run.sh 2>&1",
                &status);
        for (const int fd : held)
            close(fd);
        EXPECT_EQ(status, 0) << terminal;

        // The terminal: the run command's own lines only, each device with the port it got.
        std::istringstream lines(terminal);
        std::map<std::string, int> shown;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.rfind("run: ", 0), 0u) << "not a line of the run command: " << line;
            std::smatch match;
            if (std::regex_match(line, match, std::regex(R"(run: device (.*) on ([0-9.]+):([0-9]+))")))
                shown[match[1]] = std::stoi(match[3]);
        }
        const std::string log = TempFolder::Read(root.File("build/rurivi-run.log"));
        for (const char* kept : {"Building CXX object", "warning: unused variable", "QStandardPaths", "IPCServer::onNewConnection"})
            EXPECT_NE(log.find(kept), std::string::npos) << kept << " is not in the log";

        // The host: every device on the port the simulator took for it.
        const std::map<std::string, int> handed = DevicePorts(TempFolder::Read(root.File("handed.xml")));
        ASSERT_EQ(handed.size(), devices.size()) << TempFolder::Read(root.File("handed.xml"));
        for (const auto& [name, address] : devices) {
            SCOPED_TRACE(name);
            EXPECT_NE(handed.at(name), 0);
            if (c.taken.count(name))
                EXPECT_NE(handed.at(name), kDevicePort);
            else
                EXPECT_EQ(handed.at(name), kDevicePort);
            EXPECT_EQ(shown.count(name) ? shown.at(name) : -1, handed.at(name)) << "the terminal shows another port";
        }
    }
}
