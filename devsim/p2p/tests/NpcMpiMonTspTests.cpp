// Drives libNpcMpiMonTsp.so, loaded as the device-access library loads it, against the simulator's
// P2P port server and device-state server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>
#include <thread>

#include "CSimDeviceStateServer.h"
#include "CSimP2PPortServer.h"
#include "NpcMpiMonTsp.h"
#include "StagedLibrary.h"
#include "TestPeers.h"

namespace {
using Clock = std::chrono::steady_clock;

// Entry points looked up by name in the loaded library. The pointer types come from the header's
// declarations, so the compiler checks each call's arguments although nothing is linked directly.
struct TspApi {
    decltype(&NPC_F_MPI_MON_DNP_CheckSrvConnState) CheckSrvConnState;
    decltype(&NPC_F_MPI_MON_DNP_GetBestSrv) GetBestSrv;
    decltype(&NPC_F_MPI_MON_DNP_CreateDevNetPortServer) CreateDevNetPortServer;
    decltype(&NPC_F_MPI_MON_DNP_SetPrivateTrans) SetPrivateTrans;
    decltype(&NPC_F_MPI_MON_DNP_AddPortByChNo) AddPortByChNo;
    decltype(&NPC_F_MPI_MON_DNP_DelPort) DelPort;
    decltype(&NPC_F_MPI_MON_DNP_GetDevConnectMode) GetDevConnectMode;
    decltype(&NPC_F_MPI_MON_DNP_DevState_ClearList) ClearList;
    decltype(&NPC_F_MPI_MON_DNP_DevState_AddDev) AddDev;
    decltype(&NPC_F_MPI_MON_DNP_DevState_RequQueryDevState) RequQueryDevState;
    decltype(&NPC_F_MPI_MON_DNP_DevState_GetDevState) GetDevState;
    decltype(&NPC_F_MPI_MON_DNP_GetLogData) GetLogData;
};

// 68-byte device-state entry as the device-access library builds it.
struct StateEntry {
    char id[64];
    uint32_t state;
};
// 64 id bytes plus a 4-byte state, with no padding between or after them.
static_assert(sizeof(StateEntry) == 68, "device-state entry");

// The entry starts zeroed and at most 63 characters are copied, so the id stays terminated even
// when the source is longer.
StateEntry Entry(const char* id)
{
    StateEntry entry{};
    std::strncpy(entry.id, id, sizeof entry.id - 1);
    return entry;
}

constexpr const char kPortServerName[] = "p2puser";
constexpr const char kPortServerPassword[] = "Pw-p2p-4711";

// Loads the library once for the suite but gives each test fresh servers on ephemeral ports.
// Members are destroyed in reverse order, so the port server and its tunnels go before the state
// server, and both go before the echo device they lead to.
class NpcMpiMonTspTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Nothing here unloads the library, so what it keeps, such as unread log lines, can carry
        // over from one test to the next.
        LoadStagedSdkLibrary("libNpcMpiMonTsp.so", &s_library);
        ASSERT_NE(s_library, nullptr);
        Bind(s_library, "NPC_F_MPI_MON_DNP_CheckSrvConnState", &s_api.CheckSrvConnState);
        Bind(s_library, "NPC_F_MPI_MON_DNP_GetBestSrv", &s_api.GetBestSrv);
        Bind(s_library, "NPC_F_MPI_MON_DNP_CreateDevNetPortServer", &s_api.CreateDevNetPortServer);
        Bind(s_library, "NPC_F_MPI_MON_DNP_SetPrivateTrans", &s_api.SetPrivateTrans);
        Bind(s_library, "NPC_F_MPI_MON_DNP_AddPortByChNo", &s_api.AddPortByChNo);
        Bind(s_library, "NPC_F_MPI_MON_DNP_DelPort", &s_api.DelPort);
        Bind(s_library, "NPC_F_MPI_MON_DNP_GetDevConnectMode", &s_api.GetDevConnectMode);
        Bind(s_library, "NPC_F_MPI_MON_DNP_DevState_ClearList", &s_api.ClearList);
        Bind(s_library, "NPC_F_MPI_MON_DNP_DevState_AddDev", &s_api.AddDev);
        Bind(s_library, "NPC_F_MPI_MON_DNP_DevState_RequQueryDevState", &s_api.RequQueryDevState);
        Bind(s_library, "NPC_F_MPI_MON_DNP_DevState_GetDevState", &s_api.GetDevState);
        Bind(s_library, "NPC_F_MPI_MON_DNP_GetLogData", &s_api.GetLogData);
    }

    void SetUp() override
    {
        // A failed load ends each test here, before it can call through null pointers.
        ASSERT_NE(s_library, nullptr);
        // Both identities point at the same running device, so a refusal for the offline one can
        // only come from its flag.
        m_identities = {{"P2P-ONLINE", "127.0.0.1", m_device.Port(), "admin", "dev-secret", true},
                        {"P2P-OFFLINE", "127.0.0.1", m_device.Port(), "admin", "dev-secret", false}};
        // The state server starts first because its port is chosen at start and must be known
        // before the port server can announce it at login.
        ASSERT_TRUE(m_states.Start("127.0.0.1", 0));
        m_states.SetIdentities(m_identities);
        m_ports.SetIdentities(m_identities);
        m_ports.SetLogin(kPortServerName, kPortServerPassword);
        m_ports.SetDeviceStateServer("127.0.0.1", m_states.Port());
        ASSERT_TRUE(m_ports.Start("127.0.0.1", 0));
        m_address = "127.0.0.1:" + std::to_string(m_ports.Port());
    }

    // Logs in as the device-access library does: best server, then the session, then wait for state 2.
    uint64_t Connect(const char* password = kPortServerPassword)
    {
        char best[32];
        uint32_t bestPort = 0;
        EXPECT_EQ(s_api.GetBestSrv(m_address.c_str(), 8888, best, &bestPort), 0);
        const uint64_t handle = s_api.CreateDevNetPortServer(best, bestPort, kPortServerName, password, 1);
        EXPECT_NE(handle, 0u);
        // State 1 means the login is still pending. Any other state ends the wait, so the helper
        // also serves refused logins, and callers must check which state was reached.
        WaitForState(handle, [](int s) { return s != 1; });
        return handle;
    }

    // Polls every 50 ms for up to 20 seconds and returns the last state read, even if the deadline
    // passed without a match. Callers therefore have to compare the result themselves.
    template <typename Done>
    int WaitForState(uint64_t handle, Done done)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        int state = s_api.CheckSrvConnState(handle);
        while (!done(state) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            state = s_api.CheckSrvConnState(handle);
        }
        return state;
    }

    // Reads until a call returns no bytes within its 50 ms wait. With a size of 1024 a chunk may
    // hold at most 1023 characters, since the last byte is kept for the terminator.
    std::string TakeLog()
    {
        std::string all;
        char buffer[5120];
        int length = 0;
        while (s_api.GetLogData(1024, &length, buffer, 50) == 0 && length > 0) {
            EXPECT_LE(length, 1023);
            EXPECT_EQ(buffer[length], '\0');
            all.append(buffer, static_cast<size_t>(length));
        }
        return all;
    }

    static void* s_library;
    static TspApi s_api;
    EchoDevice m_device;
    std::vector<SimCloudIdentity> m_identities;
    CSimDeviceStateServer m_states;
    CSimP2PPortServer m_ports;
    std::string m_address;
};

void* NpcMpiMonTspTest::s_library = nullptr;
TspApi NpcMpiMonTspTest::s_api{};

TEST_F(NpcMpiMonTspTest, BestServerAndMappedPortTunnelToTheDevice)
{
    char best[32];
    // Filled with non-zero bytes so that the string comparison below also proves the library wrote
    // a terminator.
    std::memset(best, 'x', sizeof best);
    uint32_t bestPort = 0;
    // The address text carries its own port, and the answer must name that one, not the 8888
    // passed beside it.
    ASSERT_EQ(s_api.GetBestSrv(m_address.c_str(), 8888, best, &bestPort), 0);
    EXPECT_STREQ(best, "127.0.0.1");
    EXPECT_EQ(bestPort, m_ports.Port());

    const uint64_t handle = Connect();
    ASSERT_EQ(s_api.CheckSrvConnState(handle), 2);
    EXPECT_EQ(s_api.SetPrivateTrans(handle, 1, 30000010), 0);
    uint16_t port = 0;
    ASSERT_EQ(s_api.AddPortByChNo(handle, "P2P-ONLINE", 1, &port, 10000), 0);
    ASSERT_NE(port, 0);
    EXPECT_EQ(RoundTrip(port, "login request bytes"), "login request bytes");
    // A second round trip shows that the mapped port keeps accepting after its first connection.
    EXPECT_EQ(RoundTrip(port, "a second connection"), "a second connection");

    int mode = 0;
    EXPECT_EQ(s_api.GetDevConnectMode(handle, port, &mode), 0);
    // This is kP2PModeForwarded, the mode the server gives for an open mapped port.
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(m_ports.OpenPortCount(), 1u);

    EXPECT_EQ(s_api.DelPort(handle, port), 0);
    // The server closes the forwarder before it answers an UNMAP, so the count can be checked
    // without waiting.
    EXPECT_EQ(m_ports.OpenPortCount(), 0u);
    EXPECT_FALSE(CanConnect(port));
    // Once unmapped, the port must be unknown to both calls; a second delete is an error and not a
    // silent success.
    EXPECT_NE(s_api.GetDevConnectMode(handle, port, &mode), 0);
    EXPECT_NE(s_api.DelPort(handle, port), 0);
    EXPECT_NE(TakeLog().find("opened for P2P-ONLINE"), std::string::npos);
}

TEST_F(NpcMpiMonTspTest, PortRequestErrors)
{
    const uint64_t handle = Connect();
    ASSERT_EQ(s_api.CheckSrvConnState(handle), 2);
    struct Case {
        const char* id;
        int expected;
    } cases[] = {{"P2P-UNKNOWN", 63101}, {"P2P-OFFLINE", 63112}};
    // The first id is absent from the table and the second is present but offline, so the two
    // server codes must arrive unchanged, and port must remain 0.
    for (const Case& c : cases) {
        uint16_t port = 0;
        EXPECT_EQ(s_api.AddPortByChNo(handle, c.id, 1, &port, 10000), c.expected) << c.id;
        EXPECT_EQ(port, 0) << c.id;
    }
    uint16_t port = 0;
    // A zero handle and a null id give -1, which is distinct from the server's result codes.
    EXPECT_EQ(s_api.AddPortByChNo(0, "P2P-ONLINE", 1, &port, 1000), -1);
    EXPECT_EQ(s_api.AddPortByChNo(handle, nullptr, 1, &port, 1000), -1);
    // A handle that was not handed out reads as state 0, the same as a session without a
    // connection.
    EXPECT_EQ(s_api.CheckSrvConnState(12345678), 0);
}

TEST_F(NpcMpiMonTspTest, WrongLoginIsRefusedAndSecretsStayOutOfTheLogs)
{
    // Capture begins before the first login so that it covers both the refused and the accepted
    // session. Results are stored and checked only after the capture has ended.
    testing::internal::CaptureStderr();
    const uint64_t refused = Connect("not-the-password");
    const int refusedState = s_api.CheckSrvConnState(refused);
    uint16_t port = 0;
    const int refusedMap = s_api.AddPortByChNo(refused, "P2P-ONLINE", 1, &port, 5000);
    const uint64_t accepted = Connect();
    const int acceptedState = s_api.CheckSrvConnState(accepted);
    const int acceptedMap = s_api.AddPortByChNo(accepted, "P2P-ONLINE", 1, &port, 10000);
    const std::string log = TakeLog();
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(refusedState, 3);
    EXPECT_EQ(refusedMap, 63102);
    EXPECT_EQ(acceptedState, 2);
    EXPECT_EQ(acceptedMap, 0);
    // Searches the library's own log and the process's stderr for both login passwords and the
    // device credential.
    for (const std::string& text : {log, stderrText}) {
        EXPECT_EQ(text.find(kPortServerPassword), std::string::npos);
        EXPECT_EQ(text.find("not-the-password"), std::string::npos);
        EXPECT_EQ(text.find("dev-secret"), std::string::npos);
    }
    // The server's own message says "refused a login", so this wording can only have come from the
    // library's log.
    EXPECT_NE(log.find("refused the login"), std::string::npos);
}

// Reads the process's address space from the Linux status file. The offset 7 skips "VmSize:", and
// atol then passes over the blanks and stops before the unit. Returns -1 if the line is not found.
long VirtualSizeKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::atol(line.c_str() + 7);
    return -1;
}

TEST_F(NpcMpiMonTspTest, EndedSessionsAreFreed)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own address space";
#endif
    // One malloc arena, so that only what the sessions keep shows. Ten waves of 100: after the
    // first, ended sessions must not add up.
    mallopt(M_ARENA_MAX, 1);
    std::vector<uint64_t> handles;
    long afterFirstWave = 0;
    for (int wave = 0; wave < 10; ++wave) {
        for (int i = 0; i < 100; ++i) {
            // The wrong password makes each session end by itself in state 3, with no call here to
            // close it.
            handles.push_back(s_api.CreateDevNetPortServer("127.0.0.1", m_ports.Port(), kPortServerName, "wrong", 1));
            ASSERT_NE(handles.back(), 0u);
        }
        // Covers only the newest 100 handles: in the second wave the vector holds 200, so the loop
        // runs from 100 to 199.
        for (size_t i = handles.size() - 100; i < handles.size(); ++i)
            ASSERT_EQ(WaitForState(handles[i], [](int s) { return s != 1; }), 3);
        // Gives the ended sessions time to release what they hold before the size is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The baseline is taken after a full wave, so one-time growth on first use is not counted
        // as a leak.
        if (wave == 0)
            afterFirstWave = VirtualSizeKb();
    }
    const uint64_t live = Connect();
    const long grown = VirtualSizeKb() - afterFirstWave;
    // The limit is 256 MB, or about 291 kB for each of the 900 later sessions. Address space is
    // measured because a kept thread stack shows there even if its pages were hardly touched: at
    // the common 8 MB each, 900 of them would take about 7 GB.
    EXPECT_LT(grown, 256 * 1024) << "kB of address space kept by 900 ended sessions";
    // A freed session still reads as it ended, and the live one works.
    EXPECT_EQ(s_api.CheckSrvConnState(handles.front()), 3);
    uint16_t port = 0;
    EXPECT_EQ(s_api.AddPortByChNo(handles.front(), "P2P-ONLINE", 1, &port, 1000), 63102);
    EXPECT_EQ(s_api.CheckSrvConnState(live), 2);
    EXPECT_EQ(s_api.AddPortByChNo(live, "P2P-ONLINE", 1, &port, 10000), 0);
    // Empties the log so that the lines of these sessions do not reach a later test.
    TakeLog();
}

TEST_F(NpcMpiMonTspTest, ServerDownOrSilentFailsWithinTheTimeout)
{
    char best[32];
    uint32_t bestPort = 0;
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    EXPECT_EQ(s_api.GetBestSrv(closed.c_str(), 8888, best, &bestPort), 63006);
    // The .invalid top-level domain is reserved and does not resolve, so this covers a failed name
    // lookup, which must give the same code as a closed port.
    EXPECT_EQ(s_api.GetBestSrv("no-such-host.invalid", 8888, best, &bestPort), 63006);

    const uint64_t unreachable = s_api.CreateDevNetPortServer("127.0.0.1", ClosedPort(), kPortServerName,
                                                              kPortServerPassword, 1);
    ASSERT_NE(unreachable, 0u);
    // A session that never reached its server ends in 0, whereas a refused login ends in 3.
    EXPECT_EQ(WaitForState(unreachable, [](int s) { return s != 1; }), 0);
    uint16_t port = 0;
    EXPECT_EQ(s_api.AddPortByChNo(unreachable, "P2P-ONLINE", 1, &port, 2000), 63006);

    SilentServer silent;
    const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.Port());
    Clock::time_point start = Clock::now();
    EXPECT_EQ(s_api.GetBestSrv(silentAddress.c_str(), 8888, best, &bestPort), 63006);
    // The limit is deliberately far above the expected wait: it catches a hang without failing on
    // a slow machine.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    const uint64_t stuck = s_api.CreateDevNetPortServer("127.0.0.1", silent.Port(), "n", "p", 1);
    // Restarted after the session is created, so that only the port request with its 1000 ms
    // time-out is measured.
    start = Clock::now();
    EXPECT_EQ(s_api.AddPortByChNo(stuck, "P2P-ONLINE", 1, &port, 1000), 63006);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
}

TEST_F(NpcMpiMonTspTest, StoppedServerIsNoticedAndItsPortsClose)
{
    const uint64_t handle = Connect();
    ASSERT_EQ(s_api.CheckSrvConnState(handle), 2);
    uint16_t port = 0;
    ASSERT_EQ(s_api.AddPortByChNo(handle, "P2P-ONLINE", 1, &port, 10000), 0);
    m_ports.Stop();
    // Stop closes the client connections, and the library has to notice that without a request
    // being made: the state falls from 2 to 0.
    EXPECT_EQ(WaitForState(handle, [](int s) { return s != 2; }), 0);
    // The echo device is still running, so the failed connection shows that the forwarder itself
    // is closed.
    EXPECT_FALSE(CanConnect(port));
    EXPECT_EQ(s_api.AddPortByChNo(handle, "P2P-ONLINE", 1, &port, 1000), 63006);
}

TEST_F(NpcMpiMonTspTest, DeviceStatesOfAList)
{
    const uint64_t handle = Connect();
    ASSERT_EQ(s_api.CheckSrvConnState(handle), 2);
    StateEntry entries[] = {Entry("P2P-ONLINE"), Entry("P2P-OFFLINE"), Entry("P2P-UNKNOWN")};
    EXPECT_EQ(s_api.ClearList(handle), 0);
    for (const StateEntry& entry : entries)
        EXPECT_EQ(s_api.AddDev(handle, &entry), 0);
    int32_t answered = -1;
    ASSERT_EQ(s_api.RequQueryDevState(handle, &answered, 5000), 0);
    // All three count as answered, because the server also returns a 0 for an id it does not know.
    EXPECT_EQ(answered, 3);
    const uint32_t expected[] = {1, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        // Preset to a value that is neither 0 nor 1, so a call that leaves it unwritten is caught.
        uint32_t state = 7;
        EXPECT_EQ(s_api.GetDevState(handle, &entries[i], &state), 0) << i;
        EXPECT_EQ(state, expected[i]) << i;
    }

    // The simulator brings the offline device up; the next query sees it.
    m_identities[1].online = true;
    m_states.SetIdentities(m_identities);
    // The list is not cleared or refilled in between, so this also shows that it survives a query
    // and can be asked again.
    ASSERT_EQ(s_api.RequQueryDevState(handle, &answered, 5000), 0);
    uint32_t state = 0;
    EXPECT_EQ(s_api.GetDevState(handle, &entries[1], &state), 0);
    EXPECT_EQ(state, 1u);

    // A device not in the queried list, and a state server that is gone: state 0.
    const StateEntry other = Entry("P2P-OTHER");
    // Unlike P2P-UNKNOWN, which was queried and read as 0 with success, this id was not in the
    // list and gives an error code as well.
    EXPECT_EQ(s_api.GetDevState(handle, &other, &state), 63101);
    EXPECT_EQ(state, 0u);
    m_states.Stop();
    EXPECT_EQ(s_api.RequQueryDevState(handle, &answered, 2000), 63006);
    // This device read as online in the last good query. The failed one must discard that result
    // instead of leaving a stale 1.
    EXPECT_EQ(s_api.GetDevState(handle, &entries[0], &state), 63101);
    EXPECT_EQ(state, 0u);
}

TEST_F(NpcMpiMonTspTest, MalformedAnswersAreDropped)
{
    char best[32];
    uint32_t bestPort = 0;
    // Junk lines before the real answer are skipped.
    ScriptedServer junkFirst({"%ZZ broken escape\n" "\x01\x02\x03\n" "ERR notanumber\n" "OK 127.0.0.1 4321\n"});
    std::string address = "127.0.0.1:" + std::to_string(junkFirst.Port());
    EXPECT_EQ(s_api.GetBestSrv(address.c_str(), 8888, best, &bestPort), 0);
    EXPECT_EQ(bestPort, 4321u);

    // Each answer breaks one rule: a missing field, a port above 65535, an address of 40
    // characters for a 32-byte buffer, and a line of 614,400 bytes. All must end in the time-out
    // code, as if no answer had come.
    struct Case {
        const char* what;
        std::string answer;
    } cases[] = {
        {"missing port", "OK 127.0.0.1\n"},
        {"port out of range", "OK 127.0.0.1 70000\n"},
        {"address too long", "OK " + std::string(40, '1') + " 80\n"},
        {"overlong line", std::string(600 * 1024, 'A') + "\n"},
    };
    for (const Case& c : cases) {
        ScriptedServer server({c.answer});
        address = "127.0.0.1:" + std::to_string(server.Port());
        EXPECT_EQ(s_api.GetBestSrv(address.c_str(), 8888, best, &bestPort), 63006) << c.what;
    }

    // A login answer without the state-server fields leaves the session unconnected.
    ScriptedServer badLogin({"OK\n"});
    const uint64_t handle = s_api.CreateDevNetPortServer("127.0.0.1", badLogin.Port(), "n", "p", 1);
    // A good login answer has three fields: OK, address and port. A bare OK is no refusal, so the
    // state is 0 and not 3.
    EXPECT_EQ(WaitForState(handle, [](int s) { return s != 1; }), 0);
    EXPECT_NE(TakeLog().find("malformed"), std::string::npos);
}

TEST_F(NpcMpiMonTspTest, LogDataWaitsBoundedAndHonoursTheBufferSize)
{
    // Leftover lines would make the first read below return at once, so the log is emptied before
    // the wait is timed.
    TakeLog();
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    int length = -1;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(s_api.GetLogData(1024, &length, buffer, 200), 0);
    EXPECT_EQ(length, 0);
    // Checked against 150 ms, not the full 200, to leave room for timer inaccuracy.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));

    Connect();   // writes a line or two
    ASSERT_EQ(s_api.GetLogData(sizeof buffer, &length, buffer, 5000), 0);
    // The 16-byte buffer takes 15 characters and the terminator, so a longer log text is cut to
    // fit and does not overrun.
    EXPECT_EQ(length, 15);
    EXPECT_EQ(buffer[15], '\0');
    // A size of 0 leaves no room even for the terminator and is rejected.
    EXPECT_EQ(s_api.GetLogData(0, &length, buffer, 0), -1);
}
}  // namespace
