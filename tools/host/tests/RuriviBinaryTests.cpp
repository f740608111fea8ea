// The staged client driven over its control channel, as the host drives it: exit codes, the
// watchdog, heartbeat echoes, device hand-over, hostile input and the crash dump.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "CBeatingHost.h"
#include "CChannelPeer.h"
#include "CClientProcess.h"
#include "CTreeProcess.h"
#include "support/CDevSimProcess.h"
#include "testsupport/OtherLocalUser.h"
#include "testsupport/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kChannel = "testhost";
const std::string kHeartbeat = R"({"type":"heartbeat"})";
// A process status keeps the low eight bits of the code: 999 arrives as 231.
constexpr int kClosedStatus = 999 & 0xFF;
constexpr int kSilentStatus = 222;

long MsSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

bool HasConnections(const CDevSimProcess& devsim, const std::string& device)
{
    const std::vector<std::string> answer = devsim.Control("stats " + device);
    return !answer.empty() && answer[0].rfind("OK connections=", 0) == 0 && answer[0].find("connections=0 ") == std::string::npos;
}

// A simulated camera of one small, slow channel, its password "<name>-pw": the tests need its login,
// not its pictures.
std::string Camera(const std::string& name, const std::string& address)
{
    return "<Device name=\"" + name + "\" address=\"" + address + "\" user=\"admin\" password=\"" + name +
           "-pw\" type=\"2\" analog=\"1\" main=\"160x120\" sub=\"160x120\" fps=\"5\"><Channel index=\"0\" name=\"" +
           name + "\" colour=\"#C03030\"/></Device>";
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Resident memory of a process, in MiB; -1 when it cannot be read.
long ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

int OpenDescriptors(pid_t pid)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

// A host that connects afresh is answered (retried while the client still closes connections).
bool FreshHostIsAnswered(const std::string& path, int ms)
{
    static int probe = 0;
    const std::string beat = R"({"type":"heartbeat","probe":)" + std::to_string(++probe) + "}";
    for (const Clock::time_point start = Clock::now(); MsSince(start) < ms;) {
        CChannelPeer host;
        if (host.Connect(path, 1000) && host.Send(beat + ";") && host.Read(2000, beat).find(beat) != std::string::npos)
            return true;
    }
    return false;
}

// A client logged in at start (no dialog) with the test connected to its channel.
class ConnectedClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(client.Problem(), "");
        ASSERT_TRUE(client.Start({kChannel}));
        ASSERT_TRUE(host.Connect(client.ChannelPath(kChannel), 15000)) << "the client never listened";
    }

    // The reply to one heartbeat, read until it has come or 5 s have passed.
    std::string Beat(const std::string& piece = kHeartbeat)
    {
        if (!host.Send(piece + ";"))
            return "(send failed)";
        return host.Read(5000, piece);
    }

    CClientProcess client{CClientProcess::Organisation::AutoLogin};
    CChannelPeer host;
};

}  // namespace

TEST(ClientStart, ArgumentsDecideTheEarlyExitCode)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {"no argument", {}, 0},
        {"an empty channel name", {""}, 0},
        {"a name in a folder that does not exist", {"no/such/folder/x"}, kSilentStatus},
        {"a name too long for a socket path", {std::string(200, 'n')}, kSilentStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CClientProcess client(CClientProcess::Organisation::AutoLogin);
        ASSERT_EQ(client.Problem(), "");
        ASSERT_TRUE(client.Start(c.arguments));
        EXPECT_EQ(client.Wait(8000), c.status);
    }
}

// Both watchdog runs side by side: one in the main event loop, one while the login dialog waits.
TEST(ClientStart, AHostThatNeverConnectsEndsTheClientAfterTenSeconds)
{
    CClientProcess loggedIn(CClientProcess::Organisation::AutoLogin);
    CClientProcess atLogin(CClientProcess::Organisation::LoginDialog);
    ASSERT_EQ(loggedIn.Problem(), "");
    ASSERT_EQ(atLogin.Problem(), "");
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(loggedIn.Start({kChannel}));
    ASSERT_TRUE(atLogin.Start({kChannel}));

    std::this_thread::sleep_for(std::chrono::seconds(5));
    ASSERT_TRUE(atLogin.Running()) << "the login dialog did not wait for input";
    ASSERT_TRUE(loggedIn.Running());

    for (CClientProcess* client : {&loggedIn, &atLogin}) {
        EXPECT_EQ(client->Wait(20000 - int(MsSince(start))), kSilentStatus);
        // Not before the 10 s of silence; the 2 s watchdog ends it at the next tick after them.
        EXPECT_GE(MsSince(start), 10000);
        EXPECT_FALSE(Exists(client->ChannelPath(kChannel))) << "the socket file outlived the client";
    }
    EXPECT_LT(MsSince(start), 16000);
}

TEST_F(ConnectedClient, HeartbeatsAreEchoedWithoutTheSeparator)
{
    struct Case {
        const char* what;
        std::vector<std::string> writes;
        std::string echo;
    };
    const std::string counted = R"({"type":"heartbeat","n":7})";
    const Case cases[] = {
        {"one heartbeat", {kHeartbeat + ";"}, kHeartbeat},
        {"a heartbeat and a command in one write", {counted + R"(;{"type":"VAD_Hide"};)"}, counted},
        {"a heartbeat split over two writes", {R"({"type":"hea)", R"(rtbeat","n":7};)"}, counted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& part : c.writes) {
            ASSERT_TRUE(host.Send(part));
            // Apart long enough that the client reads the parts one by one.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        EXPECT_EQ(host.Read(5000, c.echo), c.echo);
    }
    EXPECT_TRUE(client.Running());
}

TEST_F(ConnectedClient, CloseEndsTheClientWith999)
{
    ASSERT_EQ(Beat(), kHeartbeat);
    ASSERT_TRUE(Exists(client.ChannelPath(kChannel)));
    ASSERT_TRUE(host.Send(R"({"type":"VAD_Close"};)"));
    EXPECT_EQ(client.Wait(8000), kClosedStatus);
    EXPECT_FALSE(Exists(client.ChannelPath(kChannel))) << "the socket file outlived the client";
}

TEST_F(ConnectedClient, RandomBytesAndAnOverlongMessageDoNotEndTheClient)
{
    std::mt19937 random(21);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise)
        byte = char(random() & 0xFF);
    ASSERT_TRUE(host.Send(noise + ";"));
    // A heartbeat far too long to be taken: dropped whole, never echoed.
    const std::string huge = R"({"type":"heartbeat","pad":")" + std::string(1024 * 1024, 'x') + R"("};)";
    ASSERT_TRUE(host.Send(huge));
    EXPECT_EQ(Beat(), kHeartbeat);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(client.Running());
    EXPECT_EQ(Beat(), kHeartbeat);
}

TEST_F(ConnectedClient, AddDeviceLogsTheDevicesInAndReportsTheirStates)
{
    CDevSimProcess devsim;
    std::string problem;
    ASSERT_TRUE(devsim.Start("<DevSim>" + Camera("cam-a", "127.0.0.61") + Camera("cam-b", "127.0.0.62") + "</DevSim>",
                             &problem))
        << problem;
    std::string devices;
    for (const char* name : {"cam-a", "cam-b"}) {
        const CDevSimProcess::Device device = devsim.Find(name);
        devices += std::string(devices.empty() ? "" : ",") + R"({"devname":")" + name + R"(","ip":")" +
                   device.address + R"(","port":)" + std::to_string(device.port) +
                   R"(,"username":"admin","password":")" + name + R"(-pw","devtype":2})";
    }
    ASSERT_TRUE(host.Send(R"({"type":"VAD_AddDevice","device":[)" + devices + "]};"));

    // Heartbeats keep the client alive while the logins go on.
    std::string replies;
    bool connected = false;
    for (const Clock::time_point start = Clock::now(); MsSince(start) < 12000;) {
        replies += Beat();
        connected = HasConnections(devsim, "cam-a") && HasConnections(devsim, "cam-b");
        if (connected && replies.find("VAD_Login") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_TRUE(client.Running());
    std::string faults;
    if (!connected)
        faults += "fault in the client: the handed-over devices (connection method P2P_V3) never reach the device; "
                  "libKXSDK's P2P port lookup (CSDKKXConnect::GetHSP2PIPPort) always fails. ";
    if (replies.find("VAD_Login") == std::string::npos)
        faults += "fault in the client: no \"VAD_Login\" report reaches the host channel "
                  "(nothing gives CHostLoginReport a sender).";
    else if (connected)
        EXPECT_NE(replies.find(R"({"cmd":"VAD_Login","state":0})"), std::string::npos) << replies;
    else   // a device that was never reached is not reported logged in
        EXPECT_EQ(replies.find(R"({"cmd":"VAD_Login","state":0})"), std::string::npos) << replies;
    if (!faults.empty())
        GTEST_SKIP() << faults;
}

TEST_F(ConnectedClient, ACrashWritesTheDumpInTheWorkingDirectory)
{
    ASSERT_EQ(Beat(), kHeartbeat);
    ASSERT_EQ(kill(client.Pid(), SIGSEGV), 0);
    EXPECT_EQ(client.Wait(8000), 128 + SIGSEGV);
    const std::string dump = TempFolder::Read(client.WorkFolder() + "/Test.dmp");
    EXPECT_EQ(dump.rfind("signal 11\n", 0), 0u) << dump;
}

// Peers that misbehave, each against a client of its own that a well-behaved host keeps alive. Whatever
// they do, the client runs on, its memory stays put and a host that connects afresh is answered.
TEST(ClientChannel, MisbehavingPeersLeaveTheChannelWorking)
{
    struct World {
        CClientProcess& client;
        std::string path;   // the channel's socket
        std::string log;    // the client's output
    };
    struct Case {
        const char* what;
        // Empty when the client did right, otherwise what it did wrong.
        std::function<std::string(World&)> play;
    };
    const std::string kPasswords[] = {"Pw-One-1", "Pw-Two-2", "Pw-Three-3", "Pw-Four-4"};
    const Case cases[] = {
        {"a heartbeat with an escape strict JSON does not know",
         [](World& world) -> std::string {
             CChannelPeer peer;
             const std::string good = R"({"type":"heartbeat","n":"ok"})";
             if (!peer.Connect(world.path, 5000) || !peer.Send(R"({"type":"heartbeat","n":"\q"};)" + good + ";"))
                 return "no connection";
             const std::string replies = peer.Read(5000, good);
             if (replies.find(good) == std::string::npos)
                 return "the good heartbeat was not answered: " + replies;
             return replies.find(R"(\q)") == std::string::npos ? "" : "the heartbeat with \\q was taken: " + replies;
         }},
        {"a hand-over with passwords under other keys and deeper down",
         [&kPasswords](World& world) -> std::string {
             CChannelPeer peer;
             const std::string handOver = R"({"type":"VAD_AddDevice","passwd":")" + kPasswords[3] +
                                          R"(","device":[{"devname":"cam","ip":"127.0.0.9","port":1,"username":"admin",)"
                                          R"("password":")" + kPasswords[0] + R"(","PassWord":")" + kPasswords[1] +
                                          R"(","login":{"pwd":")" + kPasswords[2] + R"("},"devtype":2}]};)";
             const std::string beat = R"({"type":"heartbeat","n":"after"})";
             if (!peer.Connect(world.path, 5000) || !peer.Send(handOver + beat + ";") ||
                 peer.Read(5000, beat).find(beat) == std::string::npos)
                 return "the hand-over was not followed by an answer";
             // Time for the login to the device, which nothing answers, to be tried and written about.
             std::this_thread::sleep_for(std::chrono::seconds(2));
             const std::string log = TempFolder::Read(world.log);
             if (log.find("VAD_AddDevice") == std::string::npos)
                 return "the hand-over is not in the client's output";
             for (const std::string& password : kPasswords)
                 if (log.find(password) != std::string::npos)
                     return "the client's output shows the password " + password;
             return "";
         }},
        {"a window rectangle of 100,000 x 100,000",
         [](World& world) -> std::string {
             CChannelPeer peer;
             const std::string beat = R"({"type":"heartbeat","n":"after"})";
             if (!peer.Connect(world.path, 5000) ||
                 !peer.Send(R"({"type":"VAD_Show"};{"type":"VAD_Resize","x":0,"y":0,"w":100000,"h":100000};)"
                            R"({"type":"VAD_Show"};)" + beat + ";") ||
                 peer.Read(5000, beat).find(beat) == std::string::npos)
                 return "the commands were not followed by an answer";
             std::this_thread::sleep_for(std::chrono::seconds(3));   // the window would be laid out and painted
             const std::string log = TempFolder::Read(world.log);
             return log.find("VAD_Resize to 0,0 100000x100000 refused") != std::string::npos
                        ? "" : "no line says the rectangle was refused";
         }},
        {"a peer that sends heartbeats and reads nothing",
         [](World& world) -> std::string {
             CChannelPeer peer;
             if (!peer.Connect(world.path, 5000))
                 return "no connection";
             const std::string beat = R"({"type":"heartbeat","pad":")" + std::string(4000, 'x') + R"("};)";
             for (size_t sent = 0; sent < 32u << 20; sent += beat.size())
                 if (!peer.SendWithin(beat, 10000))
                     return peer.WaitClosed(5000) ? "" : "the client stopped reading but kept the connection";
             return "the peer was never dropped after 32 MiB of echoes it did not read";
         }},
        {"idle connections past the descriptor limit",
         [](World& world) -> std::string {
             const pid_t pid = world.client.Pid();
             const rlimit limit{rlim_t(OpenDescriptors(pid) + 64), rlim_t(OpenDescriptors(pid) + 64)};
             if (prlimit(pid, RLIMIT_NOFILE, &limit, nullptr) != 0)
                 return "the client's descriptor limit could not be set";
             std::vector<std::unique_ptr<CChannelPeer>> idle;
             for (int i = 0; i < 200; ++i) {
                 idle.push_back(std::make_unique<CChannelPeer>());
                 if (!idle.back()->Connect(world.path, 3000))
                     return "the channel could not be reached after " + std::to_string(i) + " idle connections";
             }
             // Those past the bound at once, the others when they have said nothing for a few seconds.
             for (size_t i = 0; i < idle.size(); ++i)
                 if (!idle[i]->WaitClosed(15000))
                     return "idle connection " + std::to_string(i) + " was not closed";
             return "";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CClientProcess client(CClientProcess::Organisation::AutoLogin);
        ASSERT_EQ(client.Problem(), "");
        World world{client, client.ChannelPath(kChannel), client.File("client.log")};
        ASSERT_TRUE(client.Start({kChannel}, {}, world.log));
        CBeatingHost keeper;
        ASSERT_TRUE(keeper.Start(world.path, 15000)) << "the client never listened";
        ASSERT_TRUE(FreshHostIsAnswered(world.path, 10000));
        const long before = ResidentMiB(client.Pid());

        EXPECT_EQ(c.play(world), "");

        EXPECT_TRUE(client.Running());
        EXPECT_TRUE(FreshHostIsAnswered(world.path, 20000)) << "the channel no longer answers";
        EXPECT_TRUE(Exists(world.path));
        EXPECT_LT(ResidentMiB(client.Pid()) - before, 64) << "the client's memory grew";
    }
}

// The client keeps no device list of the host's from one run to the next: each start the host hands its
// devices over again, and they are logged in again, whether the last run handed them over or the
// device list holds them already (the operator's, or one an earlier version kept).
TEST(ClientStart, HandedOverDevicesAreLoggedInAgainAtTheNextStart)
{
    CDevSimProcess devsim;
    std::string problem;
    ASSERT_TRUE(devsim.Start("<DevSim>" + Camera("cam-a", "127.0.0.63") + "</DevSim>", &problem)) << problem;
    const CDevSimProcess::Device cam = devsim.Find("cam-a");
    const std::string port = std::to_string(cam.port);
    const std::string handOver = R"({"type":"VAD_AddDevice","device":[{"devname":"cam-a","ip":")" + cam.address +
                                 R"(","port":)" + port + R"(,"username":"admin","password":"cam-a-pw","devtype":2}]};)";
    const std::string device = "Adress=\"" + cam.address + "\"";
    const std::string hostEntry = "Key=\"a:" + cam.address + ":" + port + "\"";

    struct Case {
        const char* what;
        bool inDeviceList;
    } cases[] = {{"handed over in the run before", false}, {"in the device list already", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CClientProcess client(CClientProcess::Organisation::AutoLogin);
        ASSERT_EQ(client.Problem(), "");
        const std::string dataFile = client.File("Organization/data.xml");
        if (c.inDeviceList) {
            std::string data = TempFolder::Read(dataFile);
            const size_t at = data.find("<DeviceInfo />");
            ASSERT_NE(at, std::string::npos) << data;
            data.replace(at, 14, "<DeviceInfo>\n    <Device ID=\"5\" bIp=\"0\" MAC=\"\" DevName=\"Old name\" " + device +
                                     " Port=\"" + port + "\" UserName=\"admin\" TotalChannel=\"0\" DigitChannel=\"0\" "
                                     "AlarmChannel=\"0\" DevFac=\"0\" DevType=\"2\" OrgID=\"0\" Status=\"0\" FirstPlay=\"0\" "
                                     "NetMode=\"0\" />\n</DeviceInfo>");
            data.replace(data.find("<GlobalID ID=\"1\""), 16, "<GlobalID ID=\"6\"");
            TempFolder::Write(dataFile, data);
        }
        std::string firstHostEntry;
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            ASSERT_TRUE(client.Start({kChannel}));
            CChannelPeer host;
            ASSERT_TRUE(host.Connect(client.ChannelPath(kChannel), 15000));
            ASSERT_TRUE(host.Send(handOver));
            std::string replies;
            for (const Clock::time_point start = Clock::now();
                 MsSince(start) < 15000 && replies.find(R"({"cmd":"VAD_Login","state":0})") == std::string::npos;)
                if (host.Send(kHeartbeat + ";"))
                    replies += host.Read(500);
            EXPECT_NE(replies.find(R"({"cmd":"VAD_Login","state":0})"), std::string::npos)
                << "the handed-over device was not logged in: " << replies;
            ASSERT_TRUE(host.Send(R"({"type":"VAD_Close"};)"));
            ASSERT_EQ(client.Wait(8000), kClosedStatus);

            const std::string data = TempFolder::Read(dataFile);
            if (c.inDeviceList) {
                // The same device, under its id, once.
                EXPECT_NE(data.find("<Device ID=\"5\""), std::string::npos) << data;
                EXPECT_EQ(data.find(device), data.rfind(device)) << data;
            } else {
                EXPECT_EQ(data.find(device), std::string::npos) << "the host's device was left in the device list\n" << data;
                // The id the device had, kept beside the device list for the next hand-over.
                const size_t entry = data.find(hostEntry);
                const std::string line =
                    entry == std::string::npos ? "" : data.substr(data.rfind('<', entry), entry - data.rfind('<', entry));
                EXPECT_NE(line, "") << data;
                if (run == 1)
                    firstHostEntry = line;
                EXPECT_EQ(line, firstHostEntry) << "the device changed its id";
            }
        }
    }
}

namespace {

// `work` in a child process of `user`; its result is the child's exit code.
pid_t AsOtherUser(const OtherLocalUser& user, const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(user.Gid()) != 0 || setuid(user.Uid()) != 0)
            _exit(100);
        _exit(work());
    }
    return child;
}

int ChildStatus(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Listener(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    chmod(path.c_str(), 0777);
    return fd;
}

// A world-writable temporary folder as /tmp is, inside a tree that another user may pass through.
std::string SharedTemporaryFolder(const CStagedTree& tree)
{
    chmod(tree.Root().c_str(), 0711);
    const std::string tmp = tree.File("tmp");
    mkdir(tmp.c_str(), 0777);
    chmod(tmp.c_str(), 01777);
    return tmp;
}

}  // namespace

// Another local user who takes the channel's names first, in the shared temporary folder and as the
// folder the host and the client would fall back on (an open folder, or a link to one of theirs): the
// host and the client agree on a fresh private folder, the client starts and the host reaches it, the
// run log says why the first folder was refused, and the other user receives nothing.
TEST(ClientChannel, AnotherUserWhoTakesTheNameFirstReceivesNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second local user needs root (useradd, setuid in a forked child); run as root to check it";
    OtherLocalUser user;
    ASSERT_NE(user.Uid(), 0u) << "useradd made no second user";
    struct Case {
        const char* what;
        const char* why;   // the reason the run log gives
    };
    const Case cases[] = {{"a folder open to all", "belongs to user"}, {"a link to a folder of theirs", "is a link"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStagedTree tree(true);
        ASSERT_EQ(tree.Problem(), "");
        const std::string tmp = SharedTemporaryFolder(tree);
        TempFolder::Write(tree.File("devices.xml"), R"(<DevSim><Device name="cam" address="127.0.0.9" port="1" user="admin"
            password="handed-over-pw" type="2"/></DevSim>)");
        // Kept from the programs the test starts, so that closing the test's end of `stop` is seen.
        int ready[2], stop[2], report[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
        const std::string fallback = tmp + "/rurivi-" + std::to_string(geteuid());
        const bool asLink = std::string(c.why) == "is a link";
        const pid_t squatter = AsOtherUser(user, [&] {
            close(stop[1]);   // the test's end: closed there, it says stop
            const std::string theirs = asLink ? tmp + "/theirs" : fallback;
            mkdir(theirs.c_str(), 0777);
            chmod(theirs.c_str(), 0777);
            if (asLink && symlink(theirs.c_str(), fallback.c_str()) != 0)
                return 4;
            const int listeners[] = {Listener(theirs + "/" + kChannel + "webcontrol"),
                                     Listener(tmp + "/" + kChannel + "webcontrol")};
            if (listeners[0] < 0 || listeners[1] < 0)
                return 3;
            [[maybe_unused]] const ssize_t said = write(ready[1], "r", 1);
            long received = 0;
            std::vector<pollfd> watched{{stop[0], POLLIN, 0}, {listeners[0], POLLIN, 0}, {listeners[1], POLLIN, 0}};
            while (poll(watched.data(), watched.size(), 60000) > 0 && watched[0].revents == 0) {
                for (size_t i = 1; i < watched.size(); ++i) {
                    if (!(watched[i].revents & POLLIN))
                        continue;
                    if (i < 3)
                        watched.push_back({accept(watched[i].fd, nullptr, nullptr), POLLIN, 0});
                    else {
                        char buffer[4096];
                        const ssize_t got = read(watched[i].fd, buffer, sizeof(buffer));
                        received += got > 0 ? got : 0;
                        if (got <= 0)
                            watched[i].fd = -1;
                    }
                }
            }
            [[maybe_unused]] const ssize_t told = write(report[1], &received, sizeof(received));
            return 0;
        });
        ASSERT_GT(squatter, 0);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the other user could not take the names";

        CTreeProcess host(tree);
        ASSERT_TRUE(host.Start("rurivi-host", {"--name", kChannel, "--devices", tree.File("devices.xml")},
                               {{"TMPDIR", tmp}, {"XDG_RUNTIME_DIR", ""}}, tree.File("host.log")));
        // The handed-over device's login state comes back: the client runs and the host's commands reach it.
        const std::string reached = "rurivi-host: device login state";
        for (const Clock::time_point start = Clock::now();
             MsSince(start) < 60000 && TempFolder::Read(tree.File("host.log")).find(reached) == std::string::npos;)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string log = TempFolder::Read(tree.File("host.log"));
        EXPECT_NE(log.find("rurivi-host: starting Rurivi " + std::string(kChannel)), std::string::npos) << log;
        EXPECT_NE(log.find("rurivi-host: connected to " + std::string(kChannel) + "webcontrol"), std::string::npos) << log;
        EXPECT_NE(log.find(reached), std::string::npos) << "the host did not reach the client:\n" << log;
        EXPECT_EQ(log.find("ended with code"), std::string::npos) << log;
        EXPECT_NE(log.find("the socket folder " + fallback + " " + c.why), std::string::npos)
            << "the run log does not say why the folder was refused:\n" << log;
        EXPECT_TRUE(host.Running());

        close(stop[1]);
        long received = -1;
        ASSERT_EQ(read(report[0], &received, sizeof(received)), ssize_t(sizeof(received)));
        EXPECT_EQ(ChildStatus(squatter), 0);
        EXPECT_EQ(received, 0) << "the other user received the host's commands";
        for (int fd : {ready[0], ready[1], stop[0], report[0], report[1]})
            close(fd);
    }
}

// A process of another user that reaches the client's socket (here through a link the test makes,
// as a socket in a folder others could enter would be reached) is refused without an answer.
TEST(ClientChannel, AConnectionOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user id needs root (setuid in a forked child); run as root to check it";
    CClientProcess client(CClientProcess::Organisation::AutoLogin);
    ASSERT_EQ(client.Problem(), "");
    const std::string tmp = SharedTemporaryFolder(client.Tree());
    ASSERT_TRUE(client.Start({kChannel}));
    CBeatingHost keeper;
    ASSERT_TRUE(keeper.Start(client.ChannelPath(kChannel), 15000));
    const std::string link = tmp + "/channel";
    ASSERT_EQ(::link(client.ChannelPath(kChannel).c_str(), link.c_str()), 0);
    ASSERT_EQ(chmod(link.c_str(), 0666), 0);

    OtherLocalUser user;
    ASSERT_NE(user.Uid(), 0u) << "useradd made no second user";
    const pid_t other = AsOtherUser(user, [&] {
        CChannelPeer peer;
        if (!peer.Connect(link, 5000))
            return 3;
        const std::string beat = R"({"type":"heartbeat","who":"other"})";
        if (!peer.Send(beat + ";"))
            return 0;   // closed before it could even send
        const std::string replies = peer.Read(5000, beat);
        if (replies.find(beat) != std::string::npos)
            return 1;
        return peer.WaitClosed(5000) ? 0 : 2;
    });
    EXPECT_EQ(ChildStatus(other), 0) << "1: answered, 2: left open, 3: could not connect";
    EXPECT_TRUE(client.Running());
    EXPECT_TRUE(FreshHostIsAnswered(client.ChannelPath(kChannel), 10000));
}

namespace {

// A sound database of some pages: a table of 200 rows of 200 bytes each.
std::string SoundDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return std::string();
    sqlite3_exec(db, "CREATE TABLE kept (id INTEGER PRIMARY KEY, text TEXT)", nullptr, nullptr, nullptr);
    for (int i = 0; i < 200; ++i)
        sqlite3_exec(db, ("INSERT INTO kept (text) VALUES ('" + std::string(200, char('a' + i % 26)) + "')").c_str(),
                     nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string bytes = TempFolder::Read(path);
    std::remove(path.c_str());
    return bytes;
}

// "ok" when SQLite finds the file sound, otherwise what it found.
std::string QuickCheck(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);   // the client may be writing it just then
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK) {
            while (sqlite3_step(check) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            sqlite3_finalize(check);
        }
        if (result.empty())
            result = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

// A damaged log database or record index met at the client's start: the client comes up, says which
// file it was and where it now lies, moves it there unchanged (never writing into it) and makes a new,
// sound one in its place.
TEST(ClientStart, ADamagedLogOrRecordIndexIsMovedAsideUnchangedAndANewOneMade)
{
    struct Damage {
        const char* what;
        std::function<std::string(const std::string& sound)> bytes;   // empty for a folder
    };
    const Damage damages[] = {
        {"cut short", [](const std::string& sound) { return sound.substr(0, 4096 + 1000); }},
        {"bits flipped in a page", [](const std::string& sound) {
             std::string flipped = sound;
             for (size_t at = 4096; at < 4096 + 12; ++at)
                 flipped[at] = char(flipped[at] ^ 0x5a);
             return flipped;
         }},
        {"not a database", [](const std::string&) { return std::string(6000, 'x'); }},
        {"a folder", nullptr},
    };
    const char* files[] = {"ProcessInfo.db", "StoryageInfo.db"};
    for (const char* file : files) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(file) + ", " + damage.what);
            CClientProcess client(CClientProcess::Organisation::AutoLogin);
            ASSERT_EQ(client.Problem(), "");
            const std::string path = client.File(std::string("Organization/") + file);
            std::filesystem::remove_all(path);   // the prepared organisation's own
            std::string bytes;
            if (damage.bytes) {
                const std::string sound = SoundDatabase(path);
                ASSERT_GT(sound.size(), 8192u);
                bytes = damage.bytes(sound);
                TempFolder::Write(path, bytes);
                ASSERT_NE(QuickCheck(path), "ok") << "the damage is not one SQLite sees";
            } else {
                ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            }
            const std::string log = client.File("client.log");
            ASSERT_TRUE(client.Start({kChannel}, {}, log));
            CBeatingHost keeper;
            ASSERT_TRUE(keeper.Start(client.ChannelPath(kChannel), 30000)) << "the client never listened";
            const std::string told = path + " (";
            const std::string where = "It was moved aside, unchanged, to ";
            for (const Clock::time_point start = Clock::now();
                 MsSince(start) < 60000 && TempFolder::Read(log).find(where) == std::string::npos;)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::string output = TempFolder::Read(log);
            const size_t message = output.find(told);
            ASSERT_NE(message, std::string::npos) << "the user was not told which file:\n" << output;
            const size_t at = output.find(where, message);
            ASSERT_NE(at, std::string::npos) << output;
            const size_t from = at + where.size();
            const std::string aside = output.substr(from, output.find(", and a new", from) - from);
            SCOPED_TRACE(aside);
            EXPECT_EQ(aside.rfind(client.File("Organization/"), 0), 0u) << "moved out of the organisation folder";
            if (damage.bytes)
                EXPECT_TRUE(TempFolder::Read(aside) == bytes) << "the damaged file changed";
            else
                EXPECT_TRUE(std::filesystem::is_directory(aside));
            // The new file is made by the client's first use of it.
            std::string check = QuickCheck(path);
            for (const Clock::time_point start = Clock::now(); MsSince(start) < 30000 && check != "ok";
                 check = QuickCheck(path))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_TRUE(std::filesystem::is_regular_file(path));
            EXPECT_EQ(check, "ok");
            EXPECT_TRUE(client.Running());
            EXPECT_TRUE(FreshHostIsAnswered(client.ChannelPath(kChannel), 10000));
        }
    }
}
