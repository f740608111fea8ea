// Logins through the P2P port server and the state query of P2P devices, through the staged library
// against the simulator's port server.

#include "kxsdk/tests/DevsimFixture.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One entry of the array that KVXN_HS_GerDevState takes and that OnStateChange gets back: 64 bytes
// of id followed directly by a 4-byte state, 68 in all. A size change would shift the second and
// later entries of an array.
struct StateEntry {
    char deviceId[64];
    uint32_t state;
};
static_assert(sizeof(StateEntry) == 68, "DEV_STATE_ENTRY");

// The entry is zeroed and at most 63 characters are copied, so the last byte of deviceId stays
// zero and a longer id is cut but still terminated.
StateEntry Entry(const char* id, uint32_t state)
{
    StateEntry entry{};
    std::strncpy(entry.deviceId, id, sizeof entry.deviceId - 1);
    entry.state = state;
    return entry;
}

// What OnStateChange has recorded so far, in call order. Hold the lock for each access to seen, in
// the callback as in the test.
struct StateChanges {
    std::mutex lock;
    std::vector<std::pair<std::string, uint32_t>> seen;
};

// The user value is the address of a StateChanges, which has to outlive the calls. The id is
// copied into a string, so nothing kept here points into the entry after the return.
int OnStateChange(void* entry, uint32_t state, uint64_t user)
{
    auto* changes = reinterpret_cast<StateChanges*>(user);
    std::lock_guard<std::mutex> guard(changes->lock);
    changes->seen.emplace_back(static_cast<StateEntry*>(entry)->deviceId, state);
    return 0;
}

}  // namespace

class DevsimP2PTest : public DevsimTest {
protected:
    // Has to run before a mode 3 login or a state query, since it tells the library which port
    // server to ask.
    void UsePortServer(int port)
    {
        const std::string address = "127.0.0.1:" + std::to_string(port);
        // Kind 3 keeps the settings and still answers false.
        EXPECT_FALSE(Kx().KVXN_InitP2PServerAddress(address.c_str(), 7000, "p2p", "p2p-pw", 3));
    }
};

TEST_F(DevsimP2PTest, ModeThreeLoginGoesThroughAMappedPort)
{
    UsePortServer(s_devsim->P2PPort());
    kxsdk::LoginInfoRecord info{};
    int32_t error = 256;
    // In mode 3 the device id stands where the address would be, and the port is 0.
    const int64_t login = Kx().Kvxn_LoginDevice("P2P-DVR", 0, "admin", "pass1", &info, &error, 3);
    ASSERT_NE(login, 0) << error;
    EXPECT_EQ(info.totalChannels, 4);
    EXPECT_TRUE(Kx().KVXN_HS_GetConnectMode("P2P-DVR", 0, 0));
    EXPECT_FALSE(Kx().KVXN_HS_GetConnectMode("P2P-UNSEEN", 0, 0)) << "no entry for the device";

    // The mapped login carries configuration like a direct one.
    kxsdk::VG_CHANNELNAME_CFG names{};
    EXPECT_TRUE(Kx().Kvxn_GetDevConfig(login, 1, uint32_t(-1), nullptr, &names, 0, 0, 0));
    EXPECT_STREQ(names.entries[0].name, "CH1");
    EXPECT_TRUE(Kx().Kvxn_Logout(login));

    // An id the port server does not know.
    error = 256;
    // The error was set back to 256, so -11302 has to come from this login.
    EXPECT_EQ(Kx().Kvxn_LoginDevice("P2P-NONE", 0, "admin", "pass3", &info, &error, 3), 0);
    EXPECT_EQ(error, -11302);
}

TEST_F(DevsimP2PTest, EveryTunnelALoginOpenedIsClosedByItsLogout)
{
    UsePortServer(s_devsim->P2PPort());
    // The first line of the simulator's answer, with the number of mapped ports open now: "OK 1"
    // is one tunnel, "OK 0" none.
    const auto openPorts = [] { return s_devsim->Control("p2p-ports").at(0); };
    const struct {
        const char* what;
        bool dropFirst;
    } cases[] = {{"a login again after a lost connection", true}, {"a second login of a device logged in", false}};
    // Both cases run the same steps and differ in whether the connection is dropped between the
    // two logins.
    for (const auto& c : cases) {
        kxsdk::LoginInfoRecord info{};
        int32_t error = 256;
        const int64_t first = Kx().Kvxn_LoginDevice("P2P-DVR", 0, "admin", "pass1", &info, &error, 3);
        ASSERT_NE(first, 0) << c.what << ": " << error;
        ASSERT_EQ(openPorts(), "OK 1") << c.what;
        if (c.dropFirst)
            ASSERT_EQ(s_devsim->Control("fault dvr drop").at(0), "OK");
        // The device's tunnel is held by the first login, which answers the second one.
        error = 256;
        const int64_t second = Kx().Kvxn_LoginDevice("P2P-DVR", 0, "admin", "pass1", &info, &error, 3);
        // A plain expectation, so that a second login that does succeed is still logged out and
        // the tunnel count below still gets checked.
        EXPECT_EQ(second, 0) << c.what;
        Kx().Kvxn_Logout(first);
        if (second != 0)
            Kx().Kvxn_Logout(second);
        EXPECT_EQ(openPorts(), "OK 0") << c.what << ": a tunnel outlived its login";

        // Once the first login is gone, the device logs in again through a tunnel of its own.
        const int64_t again = Kx().Kvxn_LoginDevice("P2P-DVR", 0, "admin", "pass1", &info, &error, 3);
        ASSERT_NE(again, 0) << c.what << ": " << error;
        EXPECT_EQ(openPorts(), "OK 1") << c.what;
        Kx().Kvxn_Logout(again);
        EXPECT_EQ(openPorts(), "OK 0") << c.what;
    }
}

TEST_F(DevsimP2PTest, DeviceStatesAreRaisedOnChangeOnly)
{
    UsePortServer(s_devsim->P2PPort());
    StateChanges changes;
    EXPECT_EQ(Kx().KVXN_SetDevStatusChangeCallback(&OnStateChange, reinterpret_cast<uint64_t>(&changes)), 0);
    // The state is input and output: it goes in as the state known so far and comes back as the
    // current one. P2P-IPC goes from 0 to 1 and P2P-NONE from 1 to 0, so these two raise a call;
    // P2P-DVR and P2P-AWAY keep theirs.
    std::vector<StateEntry> entries = {Entry("P2P-DVR", 1), Entry("P2P-IPC", 0), Entry("P2P-AWAY", 0),
                                       Entry("P2P-NONE", 1)};
    ASSERT_EQ(Kx().KVXN_HS_GerDevState(entries.data(), uint32_t(entries.size())), 0);
    EXPECT_EQ(entries[0].state, 1u);
    EXPECT_EQ(entries[1].state, 1u);
    EXPECT_EQ(entries[2].state, 0u);
    EXPECT_EQ(entries[3].state, 0u) << "an unknown device is reported offline";
    {
        std::lock_guard<std::mutex> guard(changes.lock);
        const std::vector<std::pair<std::string, uint32_t>> expected = {{"P2P-IPC", 1}, {"P2P-NONE", 0}};
        EXPECT_EQ(changes.seen, expected);
        changes.seen.clear();
    }
    // The entries now hold the answers of the first query, so the same states come back and no
    // call is due.
    ASSERT_EQ(Kx().KVXN_HS_GerDevState(entries.data(), uint32_t(entries.size())), 0);
    std::lock_guard<std::mutex> guard(changes.lock);
    EXPECT_TRUE(changes.seen.empty()) << "nothing changed";
}

TEST_F(DevsimP2PTest, AnUnreachablePortServerFailsTheStateQueryInBoundedTime)
{
    UsePortServer(CDevSimProcess::FreePort());
    std::vector<StateEntry> entries = {Entry("P2P-IPC", 0)};
    // The steady clock keeps a change of the system time out of the measured span.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Kx().KVXN_HS_GerDevState(entries.data(), 1), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // After the failure the entry still reads 0, the state it was passed with.
    EXPECT_EQ(entries[0].state, 0u);
}
