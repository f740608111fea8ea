/*
 * Drives the client calls of the library through Kx() while a double stands in for the network
 * library behind it. A test scripts results by ordinal through Net(), makes client calls and
 * compares the recorded texts, which start with the ordinal: "6 20481" is ordinal 6 called with
 * handle 0x5001. Events go the other way: the double fires a message or delivers a frame, and the
 * callbacks below note what arrives. Records and scripted results last until the double is reset,
 * so loops that compare whole call lists reset it in each round.
 */
#include "kxsdk/tests/DoubleFixture.h"
#include "testsupport/SourceFile.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <thread>

namespace {

// Collects what reaches a client data callback.
struct Sink {
    // Atomic because StopDuringDeliveryReturnsAfterTheLastFrame reads the sink on the test thread
    // while another thread delivers into it.
    std::atomic<int> frames{0};
    std::atomic<uint32_t> lastKind{0};
    std::atomic<uint32_t> lastLength{0};
    std::atomic<int64_t> lastStream{0};
    // True while SinkCallback is running, so a test can time a stop to fall in the middle of a
    // delivery.
    std::atomic<bool> inside{false};
    std::atomic<int> sleepMs{0};
};

// The user value carries the address of a Sink, so the sink has to outlive the stream it was
// registered with.
int SinkCallback(int64_t stream, uint32_t kind, const void*, uint32_t length, uint64_t user)
{
    auto* sink = reinterpret_cast<Sink*>(user);
    sink->inside = true;
    sink->lastStream = stream;
    sink->lastKind = kind;
    sink->lastLength = length;
    if (sink->sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sink->sleepMs.load()));
    // Counted before `inside` is cleared: whoever sees `inside` false after a delivery also sees
    // that frame in the count.
    sink->frames++;
    sink->inside = false;
    return 0;
}

// The address of a live object is never 0, which matters because the library delivers no frames
// for a user value of 0.
uint64_t UserOf(Sink& sink)
{
    return reinterpret_cast<uint64_t>(&sink);
}

// Only the counter is atomic. MessageCallback raises it last, after the plain fields are written,
// so a reader that sees the new count also sees the matching values.
struct MessageSeen {
    std::atomic<int> calls{0};
    int64_t value1 = 0, value2 = 0;
    uint32_t value3 = 0;
    uint64_t user = 0;
};
// Shared by the tests that use MessageCallback, so they set `calls` back to 0 before they start.
MessageSeen g_message;

int MessageCallback(int64_t value1, int64_t value2, uint32_t value3, uint64_t user)
{
    g_message.value1 = value1;
    g_message.value2 = value2;
    g_message.value3 = value3;
    g_message.user = user;
    g_message.calls++;
    return 0;
}

}  // namespace

// ---- Initialisation ----

using InitTest = DoubleTest;

// Initialisation calls ordinals 1, 7 and 4 in that order and gives up at the first one that
// returns 0. With 7 failing, the record therefore ends at "7" and ordinal 4 is not reached.
TEST_F(InitTest, RegistersInOrderAndStopsAtTheFirstFailure)
{
    struct Case {
        int failingOrdinal;
        bool result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, true, {"1", "7", "4 5000 1"}},
        {1, false, {"1"}},
        {7, false, {"1", "7"}},
        {4, false, {"1", "7", "4 5000 1"}},
    };
    for (const auto& c : cases) {
        // The library is released before the reset, so that the calls made by the release do not
        // show up in the list compared below.
        Kx().Kvxn_UnInitSDK();
        Net().NetSdkDouble_Reset();
        // Ordinal 0 marks the row in which nothing is made to fail.
        if (c.failingOrdinal)
            Net().NetSdkDouble_SetResult(c.failingOrdinal, 0);
        EXPECT_EQ(Kx().Kvxn_InitSDK(7), c.result) << "failing ordinal " << c.failingOrdinal;
        EXPECT_EQ(Calls(), c.calls) << "failing ordinal " << c.failingOrdinal;
    }
}

// Each release calls ordinal 2 once, and a client callback registered before it must not survive
// into the next initialisation.
TEST_F(InitTest, UninitReleasesTheLibraryAndForgetsTheCallbacks)
{
    g_message.calls = 0;
    Kx().Kvxn_SetMessageCallback(3, reinterpret_cast<void*>(&MessageCallback), 42);
    Kx().Kvxn_UnInitSDK();
    EXPECT_EQ(Net().NetSdkDouble_CallCount(2), 1);
    ASSERT_TRUE(Kx().Kvxn_InitSDK(7));
    Net().NetSdkDouble_FireMessage(1, 2, 3);
    EXPECT_EQ(g_message.calls, 0);   // the new object has no client callback
    Kx().Kvxn_UnInitSDK();
    ASSERT_TRUE(Kx().Kvxn_InitSDK(7));
    EXPECT_EQ(Net().NetSdkDouble_CallCount(2), 2);
}

// Only kind 3 takes effect here: after registering under kind 10 a fired message reaches nobody,
// after kind 3 it arrives with its three values and the client's user value.
TEST_F(InitTest, MessageCallbackOfKindThreeRelaysTheValues)
{
    g_message.calls = 0;
    Kx().Kvxn_SetMessageCallback(10, reinterpret_cast<void*>(&MessageCallback), 1);
    Net().NetSdkDouble_FireMessage(1, 2, 3);
    EXPECT_EQ(g_message.calls, 0);   // other kinds change nothing
    Kx().Kvxn_SetMessageCallback(3, reinterpret_cast<void*>(&MessageCallback), 77);
    Net().NetSdkDouble_FireMessage(0x5001, 9, 1);
    ASSERT_EQ(g_message.calls, 1);
    EXPECT_EQ(g_message.value1, 0x5001);
    EXPECT_EQ(g_message.value2, 9);
    EXPECT_EQ(g_message.value3, 1u);
    EXPECT_EQ(g_message.user, 77u);
}

// ---- Login ----

using LoginTest = DoubleTest;

TEST_F(LoginTest, DirectLoginFillsTheLoginInformation)
{
    int32_t info[20];
    // Every field starts as 0x7F7F7F7F, so the zeros expected in fields 4 and 9 prove that the
    // login wrote them.
    std::memset(info, 0x7F, sizeof info);
    int32_t error = 256;
    // The port is cut to 16 bits: 0x11770 is 71536, less 65536 leaves the 6000 seen in the
    // recorded call.
    const int64_t handle = Kx().Kvxn_LoginDevice("192.168.1.10", 0x11770, "admin", "secret", info, &error, 0x30);
    ASSERT_EQ(handle, 0x5001);
    EXPECT_EQ(error, 256);   // untouched on success
    EXPECT_EQ(Calls(5), std::vector<std::string>{"5 192.168.1.10 6000 admin 0 0"});   // 16-bit port
    EXPECT_EQ(info[0], 4);     // analog + digital
    EXPECT_EQ(info[1], 4);
    EXPECT_EQ(info[2], 2);
    EXPECT_EQ(info[3], 316);
    EXPECT_EQ(info[4], 0);     // digital
    EXPECT_EQ(info[5], 304);
    EXPECT_EQ(info[7], 1);     // DVR
    EXPECT_EQ(info[9], 0);
    EXPECT_EQ(info[10], 400);
    EXPECT_EQ(info[11], 404);
    // The text starts at byte 48, which is info[12]; its 19 characters and the terminator run to
    // the end of info[16].
    EXPECT_STREQ(reinterpret_cast<const char*>(info) + 48, "2023-07-09 08:05:03");
    EXPECT_EQ(Net().NetSdkDouble_CallCount(8), 1);   // alarm channel opened
}

TEST_F(LoginTest, DeviceTypesBecomeClientTypes)
{
    struct Case {
        int deviceType;
        const char* model;
        int clientType;
    };
    // The model text changes the outcome for device type 1 alone: 4 with an empty model, 3 with
    // "NVR-VQ8". Type 2 stays 2 with or without a model, and types 4 and 6 come out as 1 like type
    // 0.
    const Case cases[] = {{0, "", 1}, {1, "", 4}, {2, "", 2}, {3, "", 5}, {4, "", 1}, {7, "", 9},
                          {8, "", 10}, {6, "", 1}, {1, "NVR-VQ8", 3}, {2, "vq", 2}};
    for (const auto& c : cases) {
        NET_SDK_DEVICEINFO device = DeviceInfo(2, 6, c.deviceType);
        std::strcpy(device.modelText, c.model);
        Net().NetSdkDouble_SetLogin(&device, 0);
        int32_t info[20] = {};
        int32_t error = 0;
        ASSERT_NE(Kx().Kvxn_LoginDevice("10.1.1.1", 80, "u", "p", info, &error, 0), 0);
        EXPECT_EQ(info[7], c.clientType) << "type " << c.deviceType << " model " << c.model;
        // Field 3 follows the client type, not the device type: both rows with device type 1
        // differ here, 6 for the empty model and 316 for "NVR-VQ8".
        EXPECT_EQ(info[3], c.clientType == 4 ? 6 : 316) << "type " << c.deviceType;
    }
}

// A count of 255 means unknown. The negative start values show that fields 0, 1 and 4 are then not
// written at all, while field 2 is still filled.
TEST_F(LoginTest, UnknownCountsLeaveTheCallersFields)
{
    NET_SDK_DEVICEINFO device = DeviceInfo(255, 3);
    device.alarmInputs = 255;
    Net().NetSdkDouble_SetLogin(&device, 0);
    int32_t info[20] = {};
    info[0] = -5;
    info[1] = -6;
    info[4] = -7;
    int32_t error = 0;
    ASSERT_NE(Kx().Kvxn_LoginDevice("10.1.1.1", 80, "u", "p", info, &error, 0), 0);
    EXPECT_EQ(info[0], -5);
    EXPECT_EQ(info[1], -6);
    EXPECT_EQ(info[4], -7);
    EXPECT_EQ(info[2], 2);
}

// A refused login replaces the caller's 256 with the network code, and no alarm channel is opened
// for it.
TEST_F(LoginTest, FailuresReportTheNetworkCode)
{
    Net().NetSdkDouble_SetResult(5, 0);
    const NET_SDK_DEVICEINFO device = DeviceInfo();
    Net().NetSdkDouble_SetLogin(&device, -11301);
    int32_t info[20] = {};
    int32_t error = 256;
    EXPECT_EQ(Kx().Kvxn_LoginDevice("10.1.1.1", 80, "u", "wrong", info, &error, 0), 0);
    EXPECT_EQ(error, -11301);
    EXPECT_EQ(Net().NetSdkDouble_CallCount(8), 0);
}

// The network login succeeds, but a device with no channels is of no use to the client, so the
// handle is given back: 20481 is 0x5001. The error stays 256, as the network reported none.
TEST_F(LoginTest, DeviceWithoutChannelsIsLoggedOutAgain)
{
    const NET_SDK_DEVICEINFO device = DeviceInfo(0, 0);
    Net().NetSdkDouble_SetLogin(&device, 0);
    int32_t info[20] = {};
    int32_t error = 256;
    EXPECT_EQ(Kx().Kvxn_LoginDevice("10.1.1.1", 80, "u", "p", info, &error, 0), 0);
    EXPECT_EQ(error, 256);
    EXPECT_EQ(Calls(6), std::vector<std::string>{"6 20481"});
}

// Mode 1 asks ordinal 62 for the state of the pre-link before it logs in. At -10000 it starts one
// through ordinal 63, at -3 it only waits, and at 1 it logs in. The first two return 0 and leave
// the error alone, so the client has to call again.
TEST_F(LoginTest, PreLinkedModeWaitsForThePreLink)
{
    int32_t info[20] = {};
    int32_t error = 256;
    Net().NetSdkDouble_SetResult(62, -10000);
    EXPECT_EQ(Kx().Kvxn_LoginDevice("dev.example", 80, "u", "p", info, &error, 1), 0);
    EXPECT_EQ(Calls(63), std::vector<std::string>{"63 dev.example"});
    Net().NetSdkDouble_SetResult(62, -3);
    EXPECT_EQ(Kx().Kvxn_LoginDevice("dev.example", 80, "u", "p", info, &error, 1), 0);
    EXPECT_EQ(Net().NetSdkDouble_CallCount(63), 1);
    EXPECT_EQ(Net().NetSdkDouble_CallCount(5), 0);
    EXPECT_EQ(error, 256);
    Net().NetSdkDouble_SetResult(62, 1);
    EXPECT_NE(Kx().Kvxn_LoginDevice("dev.example", 80, "u", "p", info, &error, 1), 0);
    // A login over the pre-link passes 20000 where a direct login passes 0.
    EXPECT_EQ(Calls(5), std::vector<std::string>{"5 dev.example 80 u 20000 0"});
}

// Mode 3 gives up before the network login, and the error keeps its old value, so only the
// returned 0 tells the client.
TEST_F(LoginTest, PortServerModeFailsWithoutAPortServer)
{
    int32_t info[20] = {};
    int32_t error = 256;
    EXPECT_EQ(Kx().Kvxn_LoginDevice("CLOUDID1", 80, "u", "p", info, &error, 3), 0);
    EXPECT_EQ(Net().NetSdkDouble_CallCount(5), 0);
    EXPECT_EQ(error, 256);
}

// The clock record is read, changed in part and written back whole, so bytes the library does not
// set have to keep the 0x11 they were read with.
TEST_F(LoginTest, ClockIsSetToThePcTime)
{
    std::vector<uint8_t> clock(192, 0x11);
    SetRecord(18, -1000, clock);
    ASSERT_NE(LoginDirect(), 0);
    const auto written = LastWrite(45);
    ASSERT_EQ(written.size(), 192u);
    int32_t fields[7];
    std::memcpy(fields, written.data(), sizeof fields);
    // Read after the login, so the two times lie a moment apart; comparing just year and month
    // leaves the seconds out of it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(fields[0], local.tm_year + 1900);
    EXPECT_EQ(fields[1], local.tm_mon + 1);
    EXPECT_EQ(fields[3], 0x11111111);   // the device's own fields stay
    EXPECT_EQ(written[100], 0x11);
    EXPECT_EQ(Calls(11).back(), "11 45 -1 192 2000");

    // The reset empties the record of writes; otherwise the clock written in the first half would
    // still be found at the end.
    Net().NetSdkDouble_Reset();
    const NET_SDK_DEVICEINFO device = DeviceInfo();
    Net().NetSdkDouble_SetLogin(&device, 0);
    Net().NetSdkDouble_SetReadResult(18, 0);
    ASSERT_NE(LoginDirect(), 0);   // a clock that cannot be read is left alone
    EXPECT_TRUE(LastWrite(45).empty());
}

// The code is written only when three things hold: the address is public, the build is later than
// 2024-03-21 and command 212 is answered. The rows vary these conditions, with builds of 21 and 22
// March on either side of the date limit.
TEST_F(LoginTest, DerivedPasswordOnlyForPublicNewDevices)
{
    struct Case {
        const char* address;
        int buildYear, buildMonth, buildDay;
        int read212;
        bool written;
    };
    const Case cases[] = {
        {"192.168.1.10", 2024, 5, 1, 1, false},   // private address
        {"172.20.0.5", 2024, 5, 1, 1, false},
        {"8.8.4.4", 2024, 5, 1, 1, true},
        {"dev.example.com", 2024, 3, 22, 1, true},   // a name counts as public
        {"8.8.4.4", 2024, 3, 21, 1, false},          // not later than 2024-03-21
        {"8.8.4.4", 2025, 1, 1, 0, false},           // command 212 not answered
    };
    for (const auto& c : cases) {
        Net().NetSdkDouble_Reset();
        NET_SDK_DEVICEINFO device = DeviceInfo();
        device.buildYear = c.buildYear;
        device.buildMonth = c.buildMonth;
        device.buildDay = c.buildDay;
        Net().NetSdkDouble_SetLogin(&device, 0);
        Net().NetSdkDouble_SetReadResult(212, c.read212);
        ASSERT_NE(LoginDirect(c.address), 0) << c.address;
        const auto written = LastWrite(211);
        EXPECT_EQ(!written.empty(), c.written) << c.address << " " << c.buildYear << "-" << c.buildMonth;
        if (written.empty())
            continue;
        ASSERT_EQ(written.size(), 80u);
        // The string ends at the first zero byte, so a size of 8 also proves that the code in
        // bytes 16 to 23 is terminated.
        const std::string code(reinterpret_cast<const char*>(written.data()) + 16);
        EXPECT_EQ(code.size(), 8u);
        EXPECT_EQ(std::string(written.begin(), written.begin() + 16), std::string(16, '\0'));
        // Being at the front of the list means that this is the first configuration write of the
        // login, ahead of the clock.
        EXPECT_EQ(Calls(11).front(), "11 211 0 80 1000");
    }
}

// The result of closing the alarm channel decides what the client gets back, but not whether
// ordinal 6 is called: the second logout returns false and still adds its call.
TEST_F(LoginTest, LogoutClosesTheAlarmChannelAndAlwaysLogsOut)
{
    const int64_t handle = LoginDirect();
    EXPECT_TRUE(Kx().Kvxn_Logout(handle));
    Net().NetSdkDouble_SetResult(9, 0);
    EXPECT_FALSE(Kx().Kvxn_Logout(handle));
    EXPECT_EQ(Calls(9).size(), 2u);
    EXPECT_EQ(Calls(6).size(), 2u);
}

// ---- P2P entries and live streams ----

using StreamTest = DoubleTest;

TEST_F(StreamTest, RequestCarriesChannelStreamKindAndLink)
{
    const int64_t login = LoginDirect();
    Sink sink;
    // Streams 2, 3 and 4 are requested as kind 1. The others in the table, including 0xFFFFFFFF,
    // fall back to kind 0.
    const struct {
        uint32_t stream;
        uint32_t kind;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases) {
        Net().NetSdkDouble_Reset();
        int32_t error = 0;
        ASSERT_NE(Kx().Kvxn_StartRealPlay(login, 3, c.stream, 9, 0, &SinkCallback, UserOf(sink), &error), 0);
        EXPECT_EQ(Calls(14), std::vector<std::string>{"14 3 " + std::to_string(c.kind) + " 9 0 0"})
            << "stream " << c.stream;
        // The double hands out 0x1401 in each round, so the stream is stopped before the next
        // round opens one under the same handle.
        Kx().Kvxn_StopRealPlay(0x1401, 0, 0);
    }
}

// The library remembers which handles came from a P2P login and passes 10000 as the last number of
// their stream requests, 0 for others. Logout drops the handle from that memory, so the same
// number is then treated as a direct login.
TEST_F(StreamTest, P2PLoginsWaitLongerAndLogoutForgetsThem)
{
    int32_t info[20] = {};
    int32_t error = 0;
    Net().NetSdkDouble_SetResult(5, 0x7001);
    const int64_t p2p = Kx().Kvxn_LoginDevice("CLOUD-A", 0, "u", "p", info, &error, 5);
    ASSERT_EQ(p2p, 0x7001);
    EXPECT_EQ(Calls(5).back(), "5 CLOUD-A 0 u 0 0");
    Net().NetSdkDouble_SetResult(5, 0x7002);
    const int64_t direct = Kx().Kvxn_LoginDevice("10.0.0.9", 80, "u", "p", info, &error, 0);
    Sink sink;
    Kx().Kvxn_StartRealPlay(p2p, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error);
    Kx().Kvxn_StartRealPlay(direct, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error);
    EXPECT_EQ(Calls(14), (std::vector<std::string>{"14 0 0 0 0 10000", "14 0 0 0 0 0"}));

    Kx().Kvxn_Logout(p2p);
    Kx().Kvxn_StartRealPlay(p2p, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error);
    EXPECT_EQ(Calls(14).back(), "14 0 0 0 0 0");
}

// A second login to the same id without a logout has to move the P2P mark to the new handle:
// 0x8002 then gets 10000 and the stale 0x8001 gets 0. Modes 5 and 6 both have to do so.
TEST_F(StreamTest, ReloginAfterLostConnectionReplacesTheStaleHandle)
{
    int32_t info[20] = {};
    int32_t error = 0;
    for (int mode : {5, 6}) {
        Net().NetSdkDouble_SetResult(5, 0x8001);
        ASSERT_EQ(Kx().Kvxn_LoginDevice("CLOUD-B", 0, "u", "p", info, &error, mode), 0x8001);
        // The connection is lost without a logout; the client logs in again and gets a new handle.
        Net().NetSdkDouble_SetResult(5, 0x8002);
        ASSERT_EQ(Kx().Kvxn_LoginDevice("CLOUD-B", 0, "u", "p", info, &error, mode), 0x8002) << "mode " << mode;
        Sink sink;
        Kx().Kvxn_StartRealPlay(0x8002, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error);
        EXPECT_EQ(Calls(14).back(), "14 0 0 0 0 10000") << "mode " << mode;
        Kx().Kvxn_StartRealPlay(0x8001, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error);
        EXPECT_EQ(Calls(14).back(), "14 0 0 0 0 0") << "mode " << mode;
        // Clears the remembered handle, so that the round for the next mode starts without one.
        Kx().Kvxn_Logout(0x8002);
    }
}

TEST_F(StreamTest, TwoStreamsDeliverToTheirOwnCallbacks)
{
    const int64_t login = LoginDirect();
    Sink first, second;
    int32_t error = 0;
    // The streams need different handles, because the library and the double find the callback by
    // handle.
    Net().NetSdkDouble_SetResult(14, 0x1401);
    ASSERT_EQ(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &SinkCallback, UserOf(first), &error), 0x1401);
    Net().NetSdkDouble_SetResult(14, 0x1402);
    ASSERT_EQ(Kx().Kvxn_StartRealPlay(login, 1, 2, 0, 0, &SinkCallback, UserOf(second), &error), 0x1402);
    const uint8_t data[40] = {};
    Net().NetSdkDouble_Deliver(0x1401, 1, data, 40);
    Net().NetSdkDouble_Deliver(0x1402, 3, data, 12);
    Net().NetSdkDouble_Deliver(0x1402, 2, data, 20);
    EXPECT_EQ(first.frames, 1);
    EXPECT_EQ(first.lastKind, 1u);
    EXPECT_EQ(first.lastLength, 40u);
    EXPECT_EQ(first.lastStream, 0x1401);
    EXPECT_EQ(second.frames, 2);
    EXPECT_EQ(second.lastKind, 2u);
    EXPECT_EQ(second.lastStream, 0x1402);
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(0x1401, 0, 0), 1);
    // False means that no callback is registered for the handle any more; the other stream has to
    // go on undisturbed.
    EXPECT_FALSE(Net().NetSdkDouble_Deliver(0x1401, 1, data, 40));
    Net().NetSdkDouble_Deliver(0x1402, 2, data, 20);
    EXPECT_EQ(second.frames, 3);
}

// When ordinal 14 yields no stream, the error is fetched from ordinal 3 and handed to the caller.
TEST_F(StreamTest, FailedOpenReportsTheLastError)
{
    const int64_t login = LoginDirect();
    Net().NetSdkDouble_SetResult(14, 0);
    Net().NetSdkDouble_SetResult(3, -11200);
    Sink sink;
    int32_t error = 0;
    EXPECT_EQ(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error), 0);
    EXPECT_EQ(error, -11200);
}

// The stream is open by the time ordinal 19 refuses the callback, and the client still gets its
// handle.
TEST_F(StreamTest, FailedRegistrationStillReturnsTheStreamWithoutFrames)
{
    const int64_t login = LoginDirect();
    Net().NetSdkDouble_SetResult(19, 0);
    Sink sink;
    int32_t error = 0;
    EXPECT_EQ(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error), 0x1401);
    EXPECT_FALSE(Net().NetSdkDouble_Deliver(0x1401, 1, "x", 1));
    EXPECT_EQ(sink.frames, 0);
}

namespace {

// A global, because a callback registered with user value 0 has no other way to reach a counter.
std::atomic<int> g_framesWithoutUser{0};

int CountingCallback(int64_t, uint32_t, const void*, uint32_t, uint64_t)
{
    ++g_framesWithoutUser;
    return 0;
}

// The comment lines right above a declaration in a header of the source tree.
std::string CommentAbove(const std::string& header, const std::string& declaration)
{
    // If the header cannot be opened, the loop ends at once and the result is empty, which fails
    // the checks on the comment text.
    std::ifstream in(SourceFile(header));
    std::string line, comment;
    while (std::getline(in, line)) {
        if (line.find(declaration) != std::string::npos)
            return comment;
        // A line that does not start with "//" in its first column, even a blank one, throws the
        // collected text away. Lines are joined without a break but keep the space after the
        // slashes, so a phrase split as "// user value" and "// of 0" is still found whole.
        comment = line.rfind("//", 0) == 0 ? comment + line.substr(2) : std::string();
    }
    return std::string();
}

}  // namespace

TEST_F(StreamTest, UserValueZeroDeliversNoFramesAndTheHeaderSaysSo)
{
    const int64_t login = LoginDirect();
    int32_t error = 0;
    g_framesWithoutUser = 0;
    ASSERT_EQ(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &CountingCallback, 0, &error), 0x1401);
    // True shows that the library's own callback is registered and was called; it is the library
    // that holds the frame back from the client.
    EXPECT_TRUE(Net().NetSdkDouble_Deliver(0x1401, 1, "x", 1));
    EXPECT_EQ(g_framesWithoutUser, 0);
    Kx().Kvxn_StopRealPlay(0x1401, 0, 0);

    // A client programmer finds this where the call is declared, not by counting frames.
    const std::string comment = CommentAbove("kxsdk/KXSDK.h", "Kvxn_StartRealPlay(");
    EXPECT_NE(comment.find("user value of 0"), std::string::npos) << comment;
    EXPECT_NE(comment.find("no frames"), std::string::npos) << comment;
}

// Stopping removes the callback first and closes the stream second. If the removal fails, the
// stream must stay open, since a callback that is still registered can go on being called.
TEST_F(StreamTest, StopThatCannotRemoveTheCallbackKeepsDelivering)
{
    const int64_t login = LoginDirect();
    Sink sink;
    int32_t error = 0;
    ASSERT_NE(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error), 0);
    Net().NetSdkDouble_SetResult(20, 0);
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(0x1401, 0, 0), 0);
    EXPECT_EQ(Net().NetSdkDouble_CallCount(15), 0);   // not closed
    Net().NetSdkDouble_Deliver(0x1401, 1, "x", 1);
    EXPECT_EQ(sink.frames, 1);
    Net().NetSdkDouble_SetResult(20, 1);
    Net().NetSdkDouble_SetResult(15, 0);
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(0x1401, 0, 0), 0);   // closing failed: the entry stays
    EXPECT_EQ(Net().NetSdkDouble_CallCount(15), 1);
}

TEST_F(StreamTest, StopDuringDeliveryReturnsAfterTheLastFrame)
{
    const int64_t login = LoginDirect();
    Sink sink;
    // Keeps each callback running for 20 ms, long enough for the stop below to be called while one
    // is active.
    sink.sleepMs = 20;
    int32_t error = 0;
    ASSERT_NE(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error), 0);
    std::atomic<bool> feeding{true};
    // The double's removal does not wait for a running callback; the library must.
    std::thread feeder([&] {
        // Frames keep coming until the checks are done, so a count that stands still means the
        // stop worked and not that the feeder had ended.
        while (feeding)
            Net().NetSdkDouble_Deliver(0x1401, 2, "frame", 5);
    });
    while (sink.frames == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (!sink.inside)
        std::this_thread::yield();
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(0x1401, 0, 0), 1);
    EXPECT_FALSE(sink.inside);   // no callback runs once the stop has returned
    const int after = sink.frames;
    // Three times the length of one callback, so a delivery that slipped past the stop would have
    // finished and been counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(sink.frames, after);
    feeding = false;
    feeder.join();
}

namespace {
std::atomic<int> g_stopFromInside{0};
// The user value is the library itself, so the callback can stop the very stream that called it.
int StopFromInside(int64_t stream, uint32_t, const void*, uint32_t, uint64_t user)
{
    auto* library = reinterpret_cast<KxsdkLibrary*>(user);
    g_stopFromInside = int(library->Kvxn_StopRealPlay(stream, 0, 0));
    return 0;
}
}  // namespace

TEST_F(StreamTest, StopFromInsideTheCallbackDoesNotWaitForItself)
{
    const int64_t login = LoginDirect();
    int32_t error = 0;
    ASSERT_NE(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &StopFromInside, reinterpret_cast<uint64_t>(&Kx()),
                                      &error),
              0);
    // Delivered on a thread of its own, as network frames are. If the stop waited for the callback
    // it was called from, the join would never return and the test would hang.
    std::thread network([] { Net().NetSdkDouble_Deliver(0x1401, 1, "x", 1); });
    network.join();
    EXPECT_EQ(g_stopFromInside, 1);
}

// Logging out does not touch open streams: frames still arrive, and the client has to stop each
// stream itself.
TEST_F(StreamTest, LogoutDuringAStreamLeavesTheStreamToItsStop)
{
    const int64_t login = LoginDirect();
    Sink sink;
    int32_t error = 0;
    ASSERT_NE(Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &SinkCallback, UserOf(sink), &error), 0);
    EXPECT_TRUE(Kx().Kvxn_Logout(login));
    Net().NetSdkDouble_Deliver(0x1401, 1, "x", 1);
    EXPECT_EQ(sink.frames, 1);
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(0x1401, 0, 0), 1);
}

// ---- PTZ, key frames, talk ----

using DeviceActionTest = DoubleTest;

TEST_F(DeviceActionTest, PtzReachesTheDeviceWithItsCode)
{
    const int64_t login = LoginDirect();
    kxsdk::PtzParam param{};
    param.first = 3;
    param.second = 7;
    param.third = 11;
    EXPECT_TRUE(Kx().Kvxn_SendPtzCtrl(login, 2, 12, &param, 0, 0, 0));
    // Command 12 becomes code 17, and the first two parameters change places: 3 and 7 go out as 7
    // and 3.
    EXPECT_EQ(Calls(35), std::vector<std::string>{"35 2 17 7 3 11 0"});
    EXPECT_FALSE(Kx().Kvxn_SendPtzCtrl(login, 2, 10, &param, 0, 0, 0));   // preset list: no code
    EXPECT_EQ(Net().NetSdkDouble_CallCount(35), 1);
    // The low byte of -11500 is 0x14, so a result cut down to one byte would look like success.
    Net().NetSdkDouble_SetResult(35, -11500);   // low byte non-zero, still a failure
    EXPECT_FALSE(Kx().Kvxn_SendPtzCtrl(login, 2, 0, &param, 0, 0, 0));
}

TEST_F(DeviceActionTest, KeyFrameAndTalkPassThrough)
{
    const int64_t login = LoginDirect();
    EXPECT_EQ(Kx().Kvxn_MakeKeyFrame(login, 1, 2), 1);
    EXPECT_EQ(Kx().Kvxn_MakeKeyFrame(login, 1, 1), 1);
    // Stream 2 is sent as 1 and stream 1 as 0.
    EXPECT_EQ(Calls(56), (std::vector<std::string>{"56 1 1", "56 1 0"}));
    const int64_t talk = Kx().Kvxn_StartTalk(login, nullptr, nullptr, 5, 8, 9);
    EXPECT_EQ(talk, 0x3801);
    EXPECT_EQ(Calls(38), std::vector<std::string>{"38 8 9"});
    EXPECT_TRUE(Kx().Kvxn_SendTalkData(talk, "abcd", 4));
    Net().NetSdkDouble_SetResult(39, 0);
    EXPECT_FALSE(Kx().Kvxn_SendTalkData(talk, "abcd", 4));
    EXPECT_EQ(Kx().Kvxn_StopTalk(talk, 3), 1);
    EXPECT_EQ(Calls(40), std::vector<std::string>{"40 3"});
}

namespace {

// Runs `body` with the process's standard error going to a file; returns what was written.
std::string CaptureStandardError(const std::function<void()>& body)
{
    char path[] = "/tmp/kxsdk-stderr-XXXXXX";
    const int file = mkstemp(path);
    // Text still in the buffer belongs to the old target and must leave before descriptor 2 is
    // switched. The flush after the body does the same for the file.
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    char buffer[4096];
    // Descriptor 2 was a duplicate of this one and shares its position, which now stands behind
    // the written text.
    lseek(file, 0, SEEK_SET);
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    close(file);
    unlink(path);
    return text;
}

}  // namespace

TEST_F(LoginTest, SecretsNeverReachTheDebugOutput)
{
    NET_SDK_DEVICEINFO device = DeviceInfo();
    // A 2025 build at a public address makes the login derive a password, so there are two secrets
    // to look for.
    device.buildYear = 2025;
    Net().NetSdkDouble_SetLogin(&device, 0);
    std::string derived;
    const std::string output = CaptureStandardError([&] {
        int32_t info[20] = {};
        int32_t error = 0;
        const int64_t handle = Kx().Kvxn_LoginDevice("8.8.4.4", 80, "admin", "Pa55-w0rd!", info, &error, 0);
        ASSERT_NE(handle, 0);
        const auto written = LastWrite(211);
        ASSERT_EQ(written.size(), 80u);
        derived = reinterpret_cast<const char*>(written.data()) + 16;
        Kx().Kvxn_Logout(handle);
    });
    // An ASSERT inside the lambda leaves only the lambda, so the test has to check here that the
    // derived password was really picked up.
    ASSERT_EQ(derived.size(), 8u);
    EXPECT_NE(output.find("!!!PasswordNew"), std::string::npos);   // the capture works
    EXPECT_EQ(output.find("Pa55-w0rd!"), std::string::npos);
    EXPECT_EQ(output.find(derived), std::string::npos);
}
