// The staged library over the real network library, against devices of a rurivi-devsim.

#include "kxsdk/tests/DevsimFixture.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// What SinkCallback has seen of one stream. The fields are atomic because a test polls them while
// deliveries are still arriving.
struct Sink {
    std::atomic<int> frames{0};
    // Stays 0 until the test stores the handle it got from Kvxn_StartRealPlay. Frames can arrive
    // before that, so 0 means "not known yet" and SinkCallback then skips its handle check.
    std::atomic<int64_t> stream{0};
    std::atomic<bool> wrongStream{false};
    std::atomic<bool> magicSeen{false};
    std::atomic<bool> inside{false};
};

// The user value is the address of a Sink, made by UserOf, so the Sink must live until its stream
// has ended. The tests keep it as a local and stop the stream before they return.
int SinkCallback(int64_t stream, uint32_t, const void* data, uint32_t length, uint64_t user)
{
    auto* sink = reinterpret_cast<Sink*>(user);
    sink->inside = true;
    if (sink->stream != 0 && sink->stream != stream)
        sink->wrongStream = true;
    // The length is tested first, so a frame shorter than four bytes is never compared past its
    // end.
    if (length >= 4 && std::memcmp(data, "KXFR", 4) == 0)
        sink->magicSeen = true;
    // Keeps inside true for at least 2 ms per frame. A stop that returned in the middle of a
    // delivery then has a real chance of being caught by StopDuringDeliveryEndsTheCallbacks.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Counted after the checks: a test that sees frames > 5 also sees what those frames set in
    // wrongStream and magicSeen.
    sink->frames++;
    sink->inside = false;
    return 0;
}

uint64_t UserOf(Sink& sink)
{
    return reinterpret_cast<uint64_t>(&sink);
}

// The 520-byte picture-size record: 16 texts of 32 bytes, a 32-bit value and the index in use.
std::vector<uint8_t> PictureSizeRecord(const std::vector<std::string>& sizes, uint32_t inUse)
{
    std::vector<uint8_t> record(520, 0);
    // Text n starts at n * 32, so text 2 is at 64. At most 31 bytes are copied, which leaves a
    // zero to end each text, and a 17th text is dropped because it would start at 512, on top of
    // the value.
    for (size_t n = 0; n < sizes.size() && n < 16; ++n)
        std::memcpy(record.data() + n * 32, sizes[n].data(), std::min<size_t>(sizes[n].size(), 31));
    const uint32_t value = 0x5A5A0001;
    std::memcpy(record.data() + 512, &value, 4);
    std::memcpy(record.data() + 516, &inUse, 4);
    return record;
}

}  // namespace

TEST_F(DevsimTest, InitAndUninitTwice)
{
    // Uninitialising first lets round 0 start from the same state as round 1, which follows the
    // UnInit at the end of the loop.
    Kx().Kvxn_UnInitSDK();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Kx().Kvxn_InitSDK(1)) << "round " << round;
        int32_t error = 256;
        const int64_t login = Login(s_dvrPort, "pass1", &error);
        EXPECT_NE(login, 0) << "round " << round << " error " << error;
        EXPECT_TRUE(Kx().Kvxn_Logout(login));
        Kx().Kvxn_UnInitSDK();
    }
    // The loop ends uninitialised, so the library is brought back up for whatever uses it next.
    ASSERT_TRUE(Kx().Kvxn_InitSDK(1));
}

TEST_F(DevsimTest, LoginInEveryDirectMode)
{
    // Mode 1 is left out because its first login returns 0; PreLinkedLoginNeedsAPreLinkFirst
    // covers it.
    for (int mode : {0, 2, 4, 5, 6, 7, 8, 9, 0x10}) {
        // A fresh zeroed record for each mode, so that no value left by the mode before can
        // satisfy the checks.
        kxsdk::LoginInfoRecord info{};
        int32_t error = 256;
        const int64_t login = Login(s_dvrPort, "pass1", &error, mode, &info);
        ASSERT_NE(login, 0) << "mode " << mode << " error " << error;
        EXPECT_EQ(info.totalChannels, 4) << "mode " << mode;
        EXPECT_EQ(info.alarmInputs, 2) << "mode " << mode;
        EXPECT_EQ(info.alarmOutputs, 1) << "mode " << mode;
        EXPECT_EQ(info.clientDeviceType, 1) << "mode " << mode;
        EXPECT_STREQ(info.buildTime, "2024-05-01 10:00:00") << "mode " << mode;
        EXPECT_TRUE(Kx().Kvxn_Logout(login)) << "mode " << mode;
    }
    kxsdk::LoginInfoRecord info{};
    int32_t error = 256;
    // The second device has to report client type 2 where the recorder reported 1, which shows
    // that the type comes from the device and is not a constant.
    const int64_t ipc = Login(s_ipcPort, "pass2", &error, 0, &info);
    ASSERT_NE(ipc, 0);
    EXPECT_EQ(info.clientDeviceType, 2);
    Kx().Kvxn_Logout(ipc);
}

TEST_F(DevsimTest, PreLinkedLoginNeedsAPreLinkFirst)
{
    // The 256 expected after the first call is also the value seeded here, so that check holds
    // whether the call leaves error alone or writes 256 itself.
    int32_t error = 256;
    EXPECT_EQ(Login(s_ipcPort, "pass2", &error, 1), 0);   // starts the pre-link
    EXPECT_EQ(error, 256);
    const int64_t login = Login(s_ipcPort, "pass2", &error, 1);
    EXPECT_NE(login, 0);
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimTest, RefusedLoginsCarryTheirCodes)
{
    struct Case {
        uint16_t port;
        const char* user;
        const char* password;
        int32_t error;
    };
    // Each refusal must return handle 0 and put its own code in error: a wrong password, a user
    // the device does not have, and a port without a listener.
    const Case cases[] = {
        {s_dvrPort, "admin", "wrong", -11301},
        {s_dvrPort, "nobody", "pass1", -11302},
        {CDevSimProcess::FreePort(), "admin", "pass1", -11307},   // nothing answers there
    };
    for (const auto& c : cases) {
        kxsdk::LoginInfoRecord info{};
        // Seeded anew for each case, so a code left by the previous refusal cannot pass for this
        // one.
        int32_t error = 256;
        EXPECT_EQ(Kx().Kvxn_LoginDevice("127.0.0.1", c.port, c.user, c.password, &info, &error, 0), 0);
        EXPECT_EQ(error, c.error) << c.user << "/" << c.password << " on " << c.port;
    }
}

TEST_F(DevsimTest, ConfigurationAsTheLoginModuleReadsIt)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);

    kxsdk::VG_CHANNELNAME_CFG names;
    // Filled with 0xEE so that the checks below prove a write: the empty name of entry 4 passes
    // only if the call put a zero there.
    std::memset(&names, 0xEE, sizeof names);
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(login, 1, uint32_t(-1), nullptr, &names, 0xFFFFFFFFu, 0, 0));
    // All 64 entries must carry their index, also those past the device's last channel, whose
    // names stay empty.
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ(names.entries[n].index, n);
    EXPECT_STREQ(names.entries[0].name, "CH1");
    EXPECT_STREQ(names.entries[3].name, "CH4");
    EXPECT_STREQ(names.entries[4].name, "");

    kxsdk::TalkAudioCaps caps{};
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(login, 2, 0, nullptr, &caps, 1000, 0, 0));
    EXPECT_EQ(caps.count, 1u);
    EXPECT_EQ(caps.formats[0].encodeType, 2u);
    EXPECT_EQ(caps.formats[0].samplesPerSecond, 8000u);

    // The picture sizes: seeded on the device first, so that another device command or size shows.
    const std::vector<uint8_t> seeded = PictureSizeRecord({"1920*1080", "1280*720", "704*576", "352*288"}, 2);
    // A second login, made straight through the network library, writes the record without the
    // library under test. The login made above stays open and reads it back.
    NetSdkDirect net;
    const int64_t netLogin = net.Login(s_dvrPort, "pass1");
    ASSERT_NE(netLogin, 0) << dlerror();
    // Written under the device's command 92; the client's command 7 below has to return the same
    // bytes.
    ASSERT_GT(net.setConfig(netLogin, 92, -1, seeded.data(), int(seeded.size()), 3000), 0);
    net.logout(netLogin);

    std::vector<uint8_t> pictureSizes(2048, 0xEE);
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(login, 7, 0, nullptr, pictureSizes.data(), 1000, 0, 0));
    EXPECT_TRUE(std::equal(seeded.begin(), seeded.end(), pictureSizes.begin()));
    EXPECT_TRUE(std::all_of(pictureSizes.begin() + 520, pictureSizes.end(), [](uint8_t b) { return b == 0xEE; }))
        << "more than the 520-byte record was written";
    // As the login module takes the size in use: the index at 516, its text split at "*".
    uint32_t inUse = 0;
    std::memcpy(&inUse, pictureSizes.data() + 516, 4);
    ASSERT_EQ(inUse, 2u);
    // The index picks the text at 2 * 32 = 64, and the string ends at that text's zero, giving
    // "704*576".
    const std::string size(reinterpret_cast<const char*>(pictureSizes.data()) + inUse * 32);
    // The "*" is at position 3, so the width is the three characters before it and the height is
    // what starts at 4.
    EXPECT_EQ(size.substr(0, size.find('*')), "704");
    EXPECT_EQ(size.substr(size.find('*') + 1), "576");

    EXPECT_FALSE(Kx().Kvxn_GetDevConfig(login, 187, 0, nullptr, pictureSizes.data(), 1000, 0, 0));
    Kx().Kvxn_Logout(login);
}

// Raw requests through the exports carry no length: the device's whole record of the command goes
// both ways, sized by the network library's command table. A command it does not know fails untouched.
TEST_F(DevsimTest, RawRequestsMoveTheCommandsWholeRecord)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);

    const std::vector<uint8_t> sizes = PictureSizeRecord({"2560*1440", "1920*1080"}, 1);
    // The last argument, 1, makes this a raw request: 92 is the device's own command, where the
    // test above used the client's 7 with a 0. The cast is needed because the export takes a
    // pointer to non-const data.
    ASSERT_TRUE(Kx().Kvxn_SetDevConfig(login, 92, -1, const_cast<uint8_t*>(sizes.data()), 0, 1));
    std::vector<uint8_t> back(2048, 0xEE);
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(login, 92, -1, nullptr, back.data(), 1000, 0, 1));
    EXPECT_TRUE(std::equal(sizes.begin(), sizes.end(), back.begin()));
    EXPECT_TRUE(std::all_of(back.begin() + 520, back.end(), [](uint8_t b) { return b == 0xEE; }))
        << "more than the 520-byte record was written";

    // Channel 2's encoding record: read, one field changed, written, read back; channel 1 keeps its own.
    std::vector<uint8_t> encoding(396 + 64, 0xEE);
    // Channels count from 0, so the argument 1 is channel 2, and the first field of the record has
    // to name the same index.
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(login, 19, 1, nullptr, encoding.data(), 1000, 0, 1));
    uint32_t channel = 0, kbps = 0;
    std::memcpy(&channel, encoding.data(), 4);
    EXPECT_EQ(channel, 1u);
    EXPECT_TRUE(std::all_of(encoding.begin() + 396, encoding.end(), [](uint8_t b) { return b == 0xEE; }));
    kbps = 777;
    std::memcpy(encoding.data() + 20, &kbps, 4);
    ASSERT_TRUE(Kx().Kvxn_SetDevConfig(login, 19, 1, encoding.data(), 0, 1));
    // A separate buffer for the second read. Comparing all 396 bytes shows that the changed field
    // arrived and that the other fields survived the round trip.
    std::vector<uint8_t> again(396, 0);
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(login, 19, 1, nullptr, again.data(), 1000, 0, 1));
    EXPECT_TRUE(std::equal(again.begin(), again.end(), encoding.begin()));
    // Channel 1 is read into the same buffer, replacing channel 2's record, so the 777 can only be
    // found here if the write also hit channel 1.
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(login, 19, 0, nullptr, again.data(), 1000, 0, 1));
    std::memcpy(&kbps, again.data() + 20, 4);
    EXPECT_NE(kbps, 777u);

    // No size to go by: a command the table does not list, several channels of a per-channel one.
    std::vector<uint8_t> untouched(4096, 0xEE);
    EXPECT_FALSE(Kx().Kvxn_GetDevConfig(login, 250, 0, nullptr, untouched.data(), 1000, 0, 1));
    EXPECT_FALSE(Kx().Kvxn_SetDevConfig(login, 250, 0, untouched.data(), 0, 1));
    // Command 92 accepts channel -1 above, but 19 has one record per channel, so -1 gives no
    // single size and has to fail before anything is written.
    EXPECT_FALSE(Kx().Kvxn_GetDevConfig(login, 19, -1, nullptr, untouched.data(), 1000, 0, 1));
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0xEE; }));
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimTest, AnAnswerOfAnotherLengthThanTheRecordFailsAndLeavesItAsItWas)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    const uint32_t commands[] = {1, 7, 31, 33, 34, 41, 42, 47, 50, 52, 61, 70, 71, 72, 101, 134, 154, 158, 174, 185};
    // Refills the whole buffer before each request, so that a changed byte can only come from that
    // request. The last argument, 0, makes these the client's commands, not raw ones.
    const auto read = [&](uint32_t command, std::vector<uint8_t>& record) {
        std::fill(record.begin(), record.end(), 0xA5);
        return Kx().Kvxn_GetDevConfig(login, command, 0, nullptr, record.data(), 1000, 0, 0);
    };
    // 1 << 20 is 1048576 bytes, more than the 1000000-byte answer set below, so even a full copy
    // of that answer would stay inside the buffer and show up in the check.
    std::vector<uint8_t> record(1 << 20);
    // Every command must succeed before a fault is set; otherwise a later failure would say
    // nothing about the answer's length.
    for (uint32_t command : commands)
        ASSERT_TRUE(read(command, record)) << "command " << command << " with the device's whole answers";

    // Commands 71 and 154 have 8-byte records: an 8-byte answer is whole for them, short for the others.
    const struct {
        const char* fault;
        int answerBytes;
    } answers[] = {{"fault dvr answer-size 8", 8}, {"fault dvr answer-size 1000000", 1000000}};
    for (const auto& a : answers) {
        ASSERT_EQ(s_devsim->Control(a.fault).at(0), "OK");
        for (uint32_t command : commands) {
            // Command 71 with 8 bytes is whole and must succeed; 41 with 8 bytes is short, and 71
            // with 1000000 is too long, so both must fail and leave the 0xA5 bytes alone.
            const bool whole = (command == 71 || command == 154) && a.answerBytes == 8;
            EXPECT_EQ(read(command, record), whole) << "command " << command << ", " << a.answerBytes << " bytes";
            if (!whole)
                EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](uint8_t b) { return b == 0xA5; }))
                    << "command " << command << ", " << a.answerBytes << " bytes: the record changed";
        }
    }
    // The fault stays on the device process, which the other tests share, until it is cleared. The
    // read of 41 then shows that the device and this login recovered.
    ASSERT_EQ(s_devsim->Control("fault dvr clear").at(0), "OK");
    EXPECT_TRUE(read(41, record));
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimTest, AddressRecordWritesReadBackAndKeepTheRestOfTheDeviceRecord)
{
    // Opens m_login through the library under test and m_direct through the network library, so
    // the device's record can be seeded and inspected without the code being tested.
    ASSERT_TRUE(LoginDvrBothWays());
    std::vector<uint8_t> seeded(112);
    // Over the first 68 bytes, which are compared at the end, the values run from 1 to 202 without
    // a repeat, so a byte that was moved or zeroed shows.
    for (size_t i = 0; i < seeded.size(); ++i)
        seeded[i] = uint8_t(i * 3 + 1);
    std::memcpy(seeded.data() + 80, "dns.example", 12);
    ASSERT_GT(m_net.setConfig(m_direct, 168, -1, seeded.data(), int(seeded.size()), 2000), 0);

    // The cases depend on their order. The second expects the text written by the first, and the
    // third, being refused, expects the addresses of the second and still the first one's text.
    const struct {
        const char* what;
        int32_t selector;
        const char* addresses[3];
        const char* text;
        bool written;
        const char* readAddresses[3];
        const char* readText;
    } cases[] = {
        {"with its text", 0, {"192.168.1.20", "255.255.255.0", "192.168.1.1"}, "ntp.example", true,
         {"192.168.1.20", "255.255.255.0", "192.168.1.1"}, "ntp.example"},
        {"selector 1 keeps the text", 1, {"10.0.0.5", "255.0.0.0", "10.0.0.1"}, "ignored", true,
         {"10.0.0.5", "255.0.0.0", "10.0.0.1"}, "ntp.example"},
        {"a text that is no address", 0, {"10.0.0.300", "255.0.0.0", "10.0.0.1"}, "other", false,
         {"10.0.0.5", "255.0.0.0", "10.0.0.1"}, "ntp.example"},
    };
    for (const auto& c : cases) {
        // The addresses start at 1, 21 and 41 and the text at 61. The zero fill ends each of them,
        // since only the characters are copied.
        std::vector<uint8_t> record(93, 0);
        for (size_t n = 0; n < 3; ++n)
            std::memcpy(record.data() + 1 + n * 20, c.addresses[n], std::strlen(c.addresses[n]));
        std::memcpy(record.data() + 61, c.text, std::strlen(c.text));
        EXPECT_EQ(Kx().Kvxn_SetDevConfig(m_login, 158, 0, record.data(), c.selector, 0), c.written) << c.what;

        std::vector<uint8_t> back(93, 0xEE);
        ASSERT_TRUE(Kx().Kvxn_GetDevConfig(m_login, 158, 0, nullptr, back.data(), 1000, 0, 0)) << c.what;
        for (size_t n = 0; n < 3; ++n)
            EXPECT_STREQ(reinterpret_cast<const char*>(back.data() + 1 + n * 20), c.readAddresses[n]) << c.what;
        EXPECT_STREQ(reinterpret_cast<const char*>(back.data() + 61), c.readText) << c.what;
    }
    std::vector<uint8_t> device(112, 0);
    int returned = 0;
    // Read through the direct login, so the check sees what the device holds and not what the
    // library makes of it.
    ASSERT_GT(m_net.getConfig(m_direct, 168, -1, device.data(), int(device.size()), &returned, 2000), 0);
    EXPECT_TRUE(std::equal(seeded.begin(), seeded.begin() + 68, device.begin())) << "the device's own fields changed";
}

TEST_F(DevsimTest, TwoLiveStreamsReachTheirOwnCallbacks)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    Sink main, sub;
    const int64_t first = Kx().Kvxn_StartRealPlay(login, 0, 0, 0, 0, &SinkCallback, UserOf(main), &error);
    ASSERT_NE(first, 0) << error;
    // Only known once the start has returned, so frames delivered before this line are counted but
    // not checked for their handle.
    main.stream = first;
    const int64_t second = Kx().Kvxn_StartRealPlay(login, 1, 2, 0, 0, &SinkCallback, UserOf(sub), &error);
    ASSERT_NE(second, 0) << error;
    sub.stream = second;
    EXPECT_NE(first, second);
    EXPECT_TRUE(WaitFor([&] { return main.frames > 5 && sub.frames > 5; }));
    EXPECT_TRUE(main.magicSeen);
    EXPECT_TRUE(sub.magicSeen);
    EXPECT_FALSE(main.wrongStream);
    EXPECT_FALSE(sub.wrongStream);
    // Both streams are stopped before main and sub go out of scope, because the callbacks write
    // through their addresses.
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(first, 0, 0), 1);
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(second, 0, 0), 1);
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimTest, StopDuringDeliveryEndsTheCallbacks)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    Sink sink;
    const int64_t stream = Kx().Kvxn_StartRealPlay(login, 2, 0, 0, 0, &SinkCallback, UserOf(sink), &error);
    ASSERT_NE(stream, 0) << error;
    ASSERT_TRUE(WaitFor([&] { return sink.frames > 3; }));
    EXPECT_EQ(Kx().Kvxn_StopRealPlay(stream, 0, 0), 1);
    // The stop may return only when no callback is running, so inside must be false at once,
    // without waiting.
    EXPECT_FALSE(sink.inside);
    const int after = sink.frames;
    // Half a second is long against the 2 ms a callback takes, so a stream that was still
    // delivering would raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sink.frames, after);
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimTest, LogoutDuringAStreamEndsItsFrames)
{
    int32_t error = 0;
    const int64_t login = Login(s_ipcPort, "pass2", &error);
    ASSERT_NE(login, 0);
    Sink sink;
    const int64_t stream = Kx().Kvxn_StartRealPlay(login, 0, 1, 0, 0, &SinkCallback, UserOf(sink), &error);
    ASSERT_NE(stream, 0) << error;
    ASSERT_TRUE(WaitFor([&] { return sink.frames > 3; }));
    // Logs out with the stream still open; no stop comes first.
    EXPECT_TRUE(Kx().Kvxn_Logout(login));
    // Frames already on their way may still arrive; then they stop.
    int settled = sink.frames;
    // Each try waits 300 ms and compares with the count of the try before: 10 then 14 goes on, 14
    // then 14 ends it. The wait thus succeeds at the first interval without a new frame.
    EXPECT_TRUE(WaitFor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int now = sink.frames;
        const bool still = now == settled;
        settled = now;
        return still;
    }));
    Kx().Kvxn_StopRealPlay(stream, 0, 0);   // the stream went with the login; stopping is harmless
}

namespace {
// The callback is registered with the plain number 99 and not with an object's address, so what it
// receives is kept in these globals.
std::atomic<int> g_lostCalls{0};
std::atomic<int64_t> g_lostLogin{0};
std::atomic<uint64_t> g_lostUser{0};
int OnLost(int64_t login, int64_t, uint32_t, uint64_t user)
{
    g_lostLogin = login;
    g_lostUser = user;
    // Raised last, so a test that sees a call counted also finds its login and user already
    // stored.
    g_lostCalls++;
    return 0;
}
}  // namespace

TEST_F(DevsimTest, LostConnectionReachesTheMessageCallback)
{
    // The function goes in as a void pointer, so the compiler cannot check its signature; OnLost
    // must match what the library calls.
    Kx().Kvxn_SetMessageCallback(3, reinterpret_cast<void*>(&OnLost), 99);
    int32_t error = 0;
    const int64_t login = Login(s_ipcPort, "pass2", &error);
    ASSERT_NE(login, 0);
    // Cleared after the login and right before the drop, so that earlier calls are not counted.
    g_lostCalls = 0;
    const std::vector<std::string> dropped = s_devsim->Control("fault ipc drop");
    // OK is accepted on any line of the answer, not only the first.
    EXPECT_NE(std::find(dropped.begin(), dropped.end(), "OK"), dropped.end());
    EXPECT_TRUE(WaitFor([] { return g_lostCalls > 0; }));
    EXPECT_EQ(g_lostLogin, login);
    EXPECT_EQ(g_lostUser, 99u);
    // Other tests log in to the same device, so the fault must not outlast this one.
    s_devsim->Control("fault ipc clear");
    Kx().Kvxn_Logout(login);
}
