// The port server's connection, port mapping and state query over a scripted port-server library.

#include "kxsdk/CP2PPortServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace kxsdk;

namespace {

// The scripted functions get no context pointer from the test, so their answers and counters live
// in this one global. The defaults describe a server that connects and maps a port.
struct Script {
    int connState = 2;
    int bestResult = 0;
    uint32_t askedPort = 0;
    int creations = 0;
    int portRequests = 0;
    int portResult = 0;
    std::map<std::string, uint32_t> states;
    std::vector<std::string> listed;
} g;

int ConnState(uint64_t)
{
    return g.connState;
}

int BestServer(const char*, uint32_t port, char* best, uint32_t* bestPort)
{
    g.askedPort = port;
    // Needs room for ten bytes in best, terminator included. Address and port are written even
    // when the result is scripted as a failure.
    std::strcpy(best, "127.0.0.1");
    *bestPort = 9000;
    return g.bestResult;
}

uint64_t Create(const char*, uint32_t, const char*, const char*, int)
{
    ++g.creations;
    return 42;
}

int PrivateTrans(uint64_t, int, int)
{
    return 0;
}

int AddPort(uint64_t, const char*, int, uint16_t* port, int)
{
    // The port is handed out whatever the result is, so a failing request shows whether the server
    // ignores a port it should not use.
    ++g.portRequests;
    *port = 40001;
    return g.portResult;
}

int Clear(uint64_t)
{
    g.listed.clear();
    return 0;
}

int Add(uint64_t, const void* entry)
{
    // The entry is read as a C string, which works only while the device id stands at its very
    // start.
    g.listed.push_back(static_cast<const char*>(entry));
    return 0;
}

int Query(uint64_t, int32_t* answered, int)
{
    *answered = int32_t(g.listed.size());
    return 0;
}

int StateOf(uint64_t, const void* entry, uint32_t* state)
{
    const auto found = g.states.find(static_cast<const char*>(entry));
    *state = found == g.states.end() ? 7 : found->second;   // 7: written although the request failed
    return found == g.states.end() ? 63101 : 0;
}

// Gives 40001, the port AddPort hands out, a mode of its own, so the mapping test can tell a
// forwarded port from an unknown one such as 40002.
int Mode(uint64_t, uint32_t port, int* mode)
{
    *mode = port == 40001 ? 2 : 1;
    return 0;
}

std::vector<std::pair<std::string, uint32_t>> g_changes;

int OnChange(void* entry, uint32_t state, uint64_t user)
{
    // Checks that the caller's user value arrives unchanged; the tests pass 9.
    EXPECT_EQ(user, 9u);
    g_changes.emplace_back(static_cast<DevStateEntry*>(entry)->deviceId, state);
    return 0;
}

DevStateEntry Entry(const char* id, uint32_t state)
{
    DevStateEntry entry{};
    // The entry is zeroed and one byte is left out of the copy, so an id that is too long is cut
    // but still terminated.
    std::strncpy(entry.deviceId, id, sizeof entry.deviceId - 1);
    entry.state = state;
    return entry;
}

class PortServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so both are reset before the next one looks at its counters.
        g = Script{};
        g_changes.clear();
        api.checkConnState = &ConnState;
        api.getBestServer = &BestServer;
        api.createServer = &Create;
        api.setPrivateTrans = &PrivateTrans;
        api.addPort = &AddPort;
        api.stateClearList = &Clear;
        api.stateAddDevice = &Add;
        api.stateQuery = &Query;
        api.stateOf = &StateOf;
        api.connectMode = &Mode;
    }
    CP2PTspApi api;
};

}  // namespace

TEST_F(PortServerTest, MappingOpensAPortOnceConnected)
{
    CP2PPortServer server(api);
    P2PInfoRecord entry;
    uint32_t port = 0;
    EXPECT_EQ(server.MapPort("P2P-1", &port, &entry), 0);
    EXPECT_EQ(g.askedPort, 8888u);
    EXPECT_EQ(port, 40001u);
    EXPECT_EQ(entry.localPort, 40001u);
    EXPECT_EQ(entry.state, 0);
    EXPECT_STREQ(entry.deviceId, "P2P-1");
    EXPECT_TRUE(server.IsForwarded(entry.localPort));
    EXPECT_FALSE(server.IsForwarded(40002));
    EXPECT_EQ(g.creations, 1);
    // The second mapping still succeeds, but the creation count stays at 1, so the connection is
    // reused rather than rebuilt.
    EXPECT_EQ(server.MapPort("P2P-1", &port, &entry), 0) << "a connected server is kept";
    EXPECT_EQ(g.creations, 1);
}

TEST_F(PortServerTest, MappingFailures)
{
    CP2PPortServer server(api);
    // An entry with state 1 and a login handle is already in use: MapPort returns that handle, 5,
    // and asks for no port.
    P2PInfoRecord busy;
    busy.state = 1;
    busy.loginHandle = 5;
    uint32_t port = 0;
    EXPECT_EQ(server.MapPort("P2P-1", &port, &busy), 5) << "the device's active login";
    EXPECT_EQ(g.portRequests, 0);

    // AddPort still writes 40001 here. The mapping must pass on the error code and leave localPort
    // at 0.
    g.portResult = 63112;
    P2PInfoRecord entry;
    EXPECT_EQ(server.MapPort("P2P-2", &port, &entry), 63112);
    EXPECT_EQ(entry.localPort, 0u);
}

TEST_F(PortServerTest, StatesAreReportedOnChange)
{
    CP2PPortServer server(api);
    // A goes from 1 to 1 and C from 0 to 0, so neither is reported. B goes from 0 to 1. D has no
    // scripted state, so its request fails and it goes from 1 to 0 despite the 7 written.
    g.states = {{"A", 1}, {"B", 1}, {"C", 0}};
    DevStateEntry entries[] = {Entry("A", 1), Entry("B", 0), Entry("C", 0), Entry("D", 1)};
    EXPECT_EQ(server.QueryStates(entries, 4, &OnChange, 9), 0);
    const std::vector<std::pair<std::string, uint32_t>> expected = {{"B", 1}, {"D", 0}};
    EXPECT_EQ(g_changes, expected);
    EXPECT_EQ(entries[3].state, 0u) << "a failed request is offline";
    EXPECT_TRUE(g.listed.empty()) << "the list is cleared after the query";
    // The first query stored the new states in the entries, so the same answers now bring no
    // callback.
    g_changes.clear();
    EXPECT_EQ(server.QueryStates(entries, 4, &OnChange, 9), 0);
    EXPECT_TRUE(g_changes.empty());
}

TEST_F(PortServerTest, StateQueryFailsWithoutAConnection)
{
    g.connState = 1;   // never comes up
    CP2PPortServer server(api);
    DevStateEntry entry = Entry("A", 0);
    EXPECT_EQ(server.QueryStates(&entry, 1, &OnChange, 9), -1);
    g.connState = 2;
    g.bestResult = 63006;
    CP2PPortServer unreachable(api);
    EXPECT_EQ(unreachable.QueryStates(&entry, 1, &OnChange, 9), -1);
    // The single creation belongs to the first server, which got past the best-server request but
    // never reached connection state 2.
    EXPECT_EQ(g.creations, 1) << "no server is made after a failed best-server request";
}
