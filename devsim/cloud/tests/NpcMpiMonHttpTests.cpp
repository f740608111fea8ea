// Drives libNpcMpiMonHttp.so, loaded as the device-access library loads it, against the simulator's
// cloud account service, in the order the own-cloud import uses it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "CSimCloudServer.h"
#include "NpcHttpDevEntry.h"
#include "NpcMpiMonHttp.h"
#include "StagedLibrary.h"
#include "TestPeers.h"

namespace {
using Clock = std::chrono::steady_clock;

// decltype takes each signature from the library's header without needing the function at link
// time; the addresses are bound at run time in SetUpTestSuite.
struct HttpApi {
    decltype(&NPC_F_HTTP_GetBestNetIpFromDomain) GetBestNetIpFromDomain;
    decltype(&NPC_S_HTTP_SRV_INIT) Init;
    decltype(&NPC_S_HTTP_SRV_GET_BEST_SERVER) GetBestServer;
    decltype(&NPC_S_HTTP_SRV_RESET) Reset;
    decltype(&NPC_S_HTTP_SRV_LOGIN) Login;
    decltype(&NPC_S_HTTP_SRV_DEV_LIST) DevList;
    decltype(&NPC_S_HTTP_SRV_LOGOUT) Logout;
    decltype(&NPC_S_HTTP_SRV_UNINIT) Uninit;
};

constexpr const char kUser[] = "owner@example.test";
// The log test searches stderr for this and the two values below, so they should stay strings that
// no log line contains by chance.
constexpr const char kPassword[] = "Cloud-Pw-9931";
constexpr const char kAppKey[] = "00112233aabbccdd";
constexpr const char kClientToken[] = "t0k3n-of-21-characters";

// The library is loaded once for the whole suite, while each test gets a service of its own, with
// a small account for the import and a big one for paging.
class NpcMpiMonHttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LoadStagedSdkLibrary("libNpcMpiMonHttp.so", &s_library);
        ASSERT_NE(s_library, nullptr);
        Bind(s_library, "NPC_F_HTTP_GetBestNetIpFromDomain", &s_api.GetBestNetIpFromDomain);
        Bind(s_library, "NPC_S_HTTP_SRV_INIT", &s_api.Init);
        Bind(s_library, "NPC_S_HTTP_SRV_GET_BEST_SERVER", &s_api.GetBestServer);
        Bind(s_library, "NPC_S_HTTP_SRV_RESET", &s_api.Reset);
        Bind(s_library, "NPC_S_HTTP_SRV_LOGIN", &s_api.Login);
        Bind(s_library, "NPC_S_HTTP_SRV_DEV_LIST", &s_api.DevList);
        Bind(s_library, "NPC_S_HTTP_SRV_LOGOUT", &s_api.Logout);
        Bind(s_library, "NPC_S_HTTP_SRV_UNINIT", &s_api.Uninit);
    }

    void SetUp() override
    {
        // Ends the test here if the library did not load, before anything is called through the
        // null pointers in s_api.
        ASSERT_NE(s_library, nullptr);
        std::vector<SimCloudIdentity> identities = {
            {"KX-P2P-0001", "127.0.0.11", 34567, "admin", "dev-pw-1", true},
            {"KX-ADDR-0002", "127.0.0.12", 34567, "viewer", "dev-pw-2", true},
        };
        SimCloudAccount account;
        account.user = kUser;
        account.password = kPassword;
        // The first device is listed by its id and the second by its address. The group below
        // holds the first one again under another name, so two identities make three listed
        // devices.
        account.devices = {{"KX-P2P-0001", "Front door", false}, {"KX-ADDR-0002", "Garage", true}};
        SimCloudGroup yard{"Yard", {{"KX-P2P-0001", "Yard cam", false}}, {}};
        account.groups = {yard};
        SimCloudAccount big;   // a large account for paging
        big.user = "big";
        big.password = "big-pw";
        // 450 devices make two full pages of 200 and a last one of 50. The number in each id shows
        // its position in the list.
        for (int i = 0; i < 450; ++i) {
            const std::string id = "BIG-" + std::to_string(i);
            identities.push_back({id, "127.0.0.20", 34567, "admin", "pw", true});
            big.devices.push_back({id, "Camera " + std::to_string(i), false});
        }
        m_service.SetIdentities(identities);
        m_service.SetAccounts({account, big});
        ASSERT_TRUE(m_service.Start("127.0.0.1", 0));
        // The port is part of the host string because it is ephemeral and differs from the 8888
        // that LoginAs passes.
        m_host = "127.0.0.1:" + std::to_string(m_service.Port());
    }

    // The own-cloud login sequence of the device-access library; the login's result.
    int LoginAs(uint64_t* handle, const char* user, const char* password)
    {
        char ip[32];
        // ip comes back as host:port, and the service is then reached at that port, so the one in
        // the string wins over the 8888 given to Init.
        EXPECT_EQ(s_api.GetBestNetIpFromDomain(m_host.c_str(), ip), 0);
        *handle = s_api.Init(ip, 8888, 0, "didid_http", kAppKey, 2, "c2.5.1.4", kClientToken, 1);
        EXPECT_NE(*handle, 0u);
        char server[50], auth[50];
        int32_t serverPort = 0, authPort = 0;
        EXPECT_EQ(s_api.GetBestServer(*handle, user, server, &serverPort, auth, &authPort), 0);
        // auth holds address and port together, so Reset returns the port found there and not the
        // 8888 beside it.
        EXPECT_EQ(s_api.Reset(*handle, auth, 8888), m_service.Port());
        // The library reports a successful login as 200, while its other calls report success as
        // 0.
        return s_api.Login(*handle, user, password);
    }

    // Static because SetUpTestSuite fills them before any fixture object exists.
    static void* s_library;
    static HttpApi s_api;
    CSimCloudServer m_service;
    std::string m_host;
};

void* NpcMpiMonHttpTest::s_library = nullptr;
HttpApi NpcMpiMonHttpTest::s_api{};

// Goes through a whole import: address lookup, login, top level, group, logout and release of the
// handle.
TEST_F(NpcMpiMonHttpTest, ImportListsGroupsAndDevicesWithTheirCredentials)
{
    char ip[32];
    // A host that is already an address with a port comes back unchanged, while a name is resolved
    // to its address.
    ASSERT_EQ(s_api.GetBestNetIpFromDomain(m_host.c_str(), ip), 0);
    EXPECT_EQ(std::string(ip), m_host);
    ASSERT_EQ(s_api.GetBestNetIpFromDomain("localhost", ip), 0);
    EXPECT_STREQ(ip, "127.0.0.1");

    uint64_t handle = 0;
    ASSERT_EQ(LoginAs(&handle, kUser, kPassword), 200);

    std::vector<NPC_S_HTTP_DEV_ENTRY> entries(200);
    // Goes in as the buffer size in bytes and comes back as the total number of entries, so it has
    // to be set again before every call.
    int bytes = static_cast<int>(entries.size() * sizeof(NPC_S_HTTP_DEV_ENTRY));
    ASSERT_EQ(s_api.DevList(handle, "0", 0, 200, reinterpret_cast<char*>(entries.data()), &bytes), 0);
    ASSERT_EQ(bytes, 3);   // the total: one group and two devices
    // Groups come before devices; kind 0 marks a group and kind 1 a device.
    EXPECT_EQ(entries[0].kind, 0u);
    EXPECT_STREQ(entries[0].name, "Yard");
    EXPECT_EQ(entries[1].kind, 1u);
    EXPECT_STREQ(entries[1].name, "Front door");
    EXPECT_STREQ(entries[1].devId, "KX-P2P-0001");
    EXPECT_STREQ(entries[1].user, "admin");
    EXPECT_STREQ(entries[1].password, "dev-pw-1");
    // Listed by address: no id at 480, the address at 520.
    EXPECT_EQ(entries[2].kind, 1u);
    EXPECT_STREQ(entries[2].devId, "");
    EXPECT_STREQ(entries[2].altId, "127.0.0.12");
    EXPECT_STREQ(entries[2].user, "viewer");

    bytes = static_cast<int>(entries.size() * sizeof(NPC_S_HTTP_DEV_ENTRY));
    ASSERT_EQ(s_api.DevList(handle, "Yard", 0, 40, reinterpret_cast<char*>(entries.data()), &bytes), 0);
    EXPECT_EQ(bytes, 1);
    // The same device as "Front door", shown under the name this group gives it.
    EXPECT_STREQ(entries[0].name, "Yard cam");
    bytes = 700;
    // An unknown key is not an error: the call succeeds with a total of 0.
    ASSERT_EQ(s_api.DevList(handle, "No such group", 0, 40, reinterpret_cast<char*>(entries.data()), &bytes), 0);
    EXPECT_EQ(bytes, 0);

    // Logout ends the session but keeps the handle, so DevList then gives 401. Only after Uninit
    // is the handle itself unknown, which gives -1.
    EXPECT_EQ(s_api.Logout(handle), 0);
    bytes = 700;
    EXPECT_EQ(s_api.DevList(handle, "0", 0, 1, reinterpret_cast<char*>(entries.data()), &bytes), 401);
    EXPECT_EQ(s_api.Uninit(handle), 0);
    EXPECT_EQ(s_api.Logout(handle), -1);
}

TEST_F(NpcMpiMonHttpTest, PagesOfALargeAccountAndTheCallersBufferSize)
{
    uint64_t handle = 0;
    ASSERT_EQ(LoginAs(&handle, "big", "big-pw"), 200);
    // A page past the end is no error either: page 3 brings no entries, and the total is still
    // 450.
    struct Page {
        int index;
        int expectedEntries;
    } pages[] = {{0, 200}, {1, 200}, {2, 50}, {3, 0}};
    for (const Page& page : pages) {
        // One guard entry past the page must stay untouched.
        std::vector<NPC_S_HTTP_DEV_ENTRY> entries(201);
        // Every byte gets a known value, so anything DevList writes beyond its entries shows up,
        // even zeros.
        std::memset(entries.data(), 0x5A, entries.size() * sizeof(NPC_S_HTTP_DEV_ENTRY));
        // States room for 200 entries although the vector has 201, which puts the last one out of
        // bounds for the library.
        int bytes = 200 * static_cast<int>(sizeof(NPC_S_HTTP_DEV_ENTRY));
        ASSERT_EQ(s_api.DevList(handle, "0", page.index, 200, reinterpret_cast<char*>(entries.data()), &bytes), 0);
        EXPECT_EQ(bytes, 450) << page.index;
        if (page.expectedEntries > 0) {
            // Page 2 starts at 2 * 200, so its first id is BIG-400.
            const std::string first = "BIG-" + std::to_string(page.index * 200);
            EXPECT_STREQ(entries[0].devId, first.c_str());
            EXPECT_EQ(entries[page.expectedEntries - 1].kind, 1u);
        }
        // The entry right after the last one delivered. On page 2 that is index 50, inside the
        // stated buffer, so the library must not clear the unused rest; on a full page it is the
        // guard at 200.
        EXPECT_EQ(static_cast<unsigned char>(entries[page.expectedEntries].name[0]), 0x5A) << page.index;
        EXPECT_EQ(static_cast<unsigned char>(entries[200].serial[0]), 0x5A);
    }
    // A buffer of ten entries gets ten, however large the page.
    std::vector<NPC_S_HTTP_DEV_ENTRY> small(11);
    std::memset(small.data(), 0x5A, small.size() * sizeof(NPC_S_HTTP_DEV_ENTRY));
    // The 699 extra bytes are too few for an eleventh entry, which must be left out and not
    // written in part.
    int bytes = 10 * static_cast<int>(sizeof(NPC_S_HTTP_DEV_ENTRY)) + 699;
    ASSERT_EQ(s_api.DevList(handle, "0", 0, 200, reinterpret_cast<char*>(small.data()), &bytes), 0);
    // The total does not shrink with the buffer, so a caller can tell that more entries exist.
    EXPECT_EQ(bytes, 450);
    EXPECT_STREQ(small[9].devId, "BIG-9");
    EXPECT_EQ(static_cast<unsigned char>(small[10].serial[0]), 0x5A);
    s_api.Uninit(handle);
}

TEST_F(NpcMpiMonHttpTest, LoginErrorsAndSecretsStayOutOfTheLogs)
{
    // Library and service run in this process, so one capture covers the output of both. The
    // results are kept in variables and checked once the capture is over.
    testing::internal::CaptureStderr();
    uint64_t handle = 0;
    const int wrongPassword = LoginAs(&handle, kUser, "not-the-password");
    const int unknownUser = s_api.Login(handle, "nobody", kPassword);
    std::vector<NPC_S_HTTP_DEV_ENTRY> entries(2);
    int bytes = 1400;
    const int listWithoutLogin = s_api.DevList(handle, "0", 0, 2, reinterpret_cast<char*>(entries.data()), &bytes);
    // The same handle as in the refused attempts: a failed login does not spoil it for the next
    // one.
    const int rightPassword = s_api.Login(handle, kUser, kPassword);
    bytes = 1400;
    const int listAfterLogin = s_api.DevList(handle, "0", 0, 2, reinterpret_cast<char*>(entries.data()), &bytes);
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(wrongPassword, 401);
    EXPECT_EQ(unknownUser, 404);
    // Neither refused login left a session behind, so listing is still unauthorized.
    EXPECT_EQ(listWithoutLogin, 401);
    EXPECT_EQ(rightPassword, 200);
    EXPECT_EQ(listAfterLogin, 0);
    // The last list call returned the group and "Front door", so dev-pw-1 did pass through service
    // and library and could have been logged.
    for (const char* secret : {kPassword, "not-the-password", "dev-pw-1", kAppKey, kClientToken})
        EXPECT_EQ(stderrText.find(secret), std::string::npos) << secret;
    s_api.Uninit(handle);

    // Init returns 0 when it refuses its arguments, as it does below for an empty address and an
    // empty fourth argument, so 0 is never a usable handle.
    EXPECT_EQ(s_api.Login(0, kUser, kPassword), -1);
    EXPECT_EQ(s_api.Init("", 8888, 0, "didid_http", kAppKey, 2, "c2.5.1.4", kClientToken, 1), 0u);
    EXPECT_EQ(s_api.Init("127.0.0.1", 8888, 0, "", kAppKey, 2, "c2.5.1.4", kClientToken, 1), 0u);
    char ip[32];
    // The .invalid domain is reserved and never resolves, so this does not depend on the network.
    EXPECT_NE(s_api.GetBestNetIpFromDomain("no-such-host.invalid", ip), 0);
}

// A refused connection and a peer that never answers both end in 408, so a caller cannot tell them
// apart by the code.
TEST_F(NpcMpiMonHttpTest, ServiceDownOrSilentAnswers408WithinTheTimeout)
{
    const uint64_t down = s_api.Init("127.0.0.1", ClosedPort(), 0, "didid_http", kAppKey, 2, "c2.5.1.4", kClientToken, 1);
    // Init succeeds with nothing listening; the failure shows only with the first request.
    ASSERT_NE(down, 0u);
    char server[50], auth[50];
    int32_t serverPort = 0, authPort = 0;
    EXPECT_EQ(s_api.GetBestServer(down, kUser, server, &serverPort, auth, &authPort), 408);
    EXPECT_EQ(s_api.Login(down, kUser, kPassword), 408);

    SilentServer silent;
    const uint64_t stuck = s_api.Init("127.0.0.1", silent.Port(), 0, "didid_http", kAppKey, 2, "c2.5.1.4", kClientToken, 1);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(s_api.Login(stuck, kUser, kPassword), 408);
    // Only an upper bound: the test really waits until the library gives up on the silent server.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(40));
    s_api.Uninit(down);
    s_api.Uninit(stuck);
}

TEST_F(NpcMpiMonHttpTest, MalformedAnswersAreDropped)
{
    // In the first case the two unusable lines are skipped and the third one counts. The others
    // offer no valid line at all, so the call ends as if no answer had come, with 408.
    struct Case {
        const char* what;
        std::string answer;
        int expected;
    } cases[] = {
        {"junk, then a good answer", "%ZZ\n" "ERR 12345\n" "OK 127.0.0.1 81 127.0.0.1 82\n", 0},
        {"missing fields", "OK 127.0.0.1 81\n", 408},
        {"port out of range", "OK 127.0.0.1 81 127.0.0.1 99999\n", 408},
        {"address too long", "OK " + std::string(60, '1') + " 81 127.0.0.1 82\n", 408},
    };
    for (const Case& c : cases) {
        ScriptedServer server({c.answer});
        const uint64_t handle = s_api.Init("127.0.0.1", server.Port(), 0, "didid_http", kAppKey, 2, "c2.5.1.4",
                                           kClientToken, 1);
        // The 60-character address of the last case would not fit into these 50 bytes.
        char srv[50], auth[50];
        int32_t srvPort = 0, authPort = 0;
        EXPECT_EQ(s_api.GetBestServer(handle, kUser, srv, &srvPort, auth, &authPort), c.expected) << c.what;
        if (c.expected == 0) {
            // The port is given twice, as part of the string and as a number of its own.
            EXPECT_STREQ(auth, "127.0.0.1:82");
            EXPECT_EQ(authPort, 82);
        }
        s_api.Uninit(handle);
    }

    // A device list whose entry count does not match its fields is refused whole.
    ScriptedServer badList({"OK tok\n", "OK 5 2 1 name id alt user pw\n"});
    // The script's first line answers the login. The second announces a total of 5 and 2 entries
    // but brings only six fields, which is one entry.
    const uint64_t handle = s_api.Init("127.0.0.1", badList.Port(), 0, "didid_http", kAppKey, 2, "c2.5.1.4",
                                       kClientToken, 1);
    ASSERT_EQ(s_api.Login(handle, kUser, kPassword), 200);
    std::vector<NPC_S_HTTP_DEV_ENTRY> entries(2);
    std::memset(entries.data(), 0x5A, sizeof(NPC_S_HTTP_DEV_ENTRY) * 2);
    int bytes = 1400;
    EXPECT_EQ(s_api.DevList(handle, "0", 0, 2, reinterpret_cast<char*>(entries.data()), &bytes), 408);
    // A failed call leaves the size as it was, so the result must be checked before bytes is read
    // as a total.
    EXPECT_EQ(bytes, 1400);
    // Not even the one complete entry was copied out.
    EXPECT_EQ(static_cast<unsigned char>(entries[0].name[0]), 0x5A);
    s_api.Uninit(handle);
}
}  // namespace
