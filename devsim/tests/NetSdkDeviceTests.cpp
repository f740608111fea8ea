// The network library driven as the device-access library drives it, against a rurivi-devsim
// started on ephemeral ports.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <arpa/inet.h>
#include <unistd.h>
#include <vector>

#include "MediaProbe.h"
#include "support/CDevSimProcess.h"
#include "support/CNetSdkBinding.h"
#include "support/CTestDecoder.h"
#include "wire/CByteWriter.h"
#include "KxfrCipher.h"
#include "wire/CKxFrameParser.h"
#include "wire/CTcpSocket.h"
#include "wire/CWireMessage.h"
#include "wire/CWireReader.h"
#include "wire/WireProtocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tests repeat these values as literals, so a change here needs one there: the colours return
// in the live-stream test as 0xC03030, 0x30A040 and 0x3050C0, the serials and models in the login
// and search tests. Devices sit on loopback addresses of their own and name no port, so tests ask
// the simulator for it. "victim" takes the refused login, drop, delay, silence and restart; "gone"
// is offline; "pw32" and "pw31" have passwords of 32 and 31 characters.
const char* kWorld = R"(<DevSim>
  <P2PServer port="0" login="p2p" password="p2p-pw"/>
  <Device name="nvr" address="127.0.0.31" user="admin" password="nvr-pass" type="1" analog="0" digital="4"
          alarmIn="4" alarmOut="1" build="2024-05-01 10:20:30" version="V4.2.0" model="KX-NVR504" serial="KXN31"
          main="320x240" sub="160x120" fps="25">
    <Channel index="0" name="Door" colour="#C03030"/>
    <Channel index="1" name="Hall" colour="#30A040"/>
  </Device>
  <Device name="cam" address="127.0.0.32" user="admin" password="cam-pass" type="2" analog="1" codec="h265"
          model="KX-IPC" serial="KXC32" p2pId="P2P-CAM" main="320x240" sub="160x120" fps="25">
    <Channel index="0" name="Yard" colour="#3050C0"/>
  </Device>
  <Device name="secret" address="127.0.0.38" user="admin" password="s-pass" type="2" analog="1" main="160x120"
          sub="160x120" fps="25" streamPassword="open sesame">
    <Channel index="0" colour="#C0A020"/>
  </Device>
  <Device name="victim" address="127.0.0.33" user="admin" password="v" type="2" analog="1" main="160x120" sub="160x120"/>
  <Device name="gone" address="127.0.0.35" password="g" type="2" analog="1" p2pId="P2P-GONE" online="0"
          main="160x120" sub="160x120"/>
  <Device name="pw32" address="127.0.0.36" password="0123456789abcdef0123456789ABCDEF" type="2" analog="1"
          main="160x120" sub="160x120"/>
  <Device name="pw31" address="127.0.0.37" password="0123456789abcdef0123456789ABCDE" type="2" analog="1"
          main="160x120" sub="160x120"/>
  <Account kind="dana" user="dana64" password="0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"/>
  <Account kind="dana" user="dana" password="dana-pw">
    <Device id="P2P-1" name="Front" type="2"/>
    <Device id="P2P-2" name="Back" type="1"/>
  </Account>
</DevSim>)";

// Collects what the callbacks report, with the thread they ran on.
struct Recorder {
    // Guards the three containers below. It is not recursive: a predicate given to WaitUntil
    // already runs with it held, so it reads the containers directly and must not call Count or
    // another method that locks.
    std::mutex mutex;
    std::condition_variable changed;
    // Runs parallel to values: items[i] and values[i] come from the same callback. Callbacks
    // without a payload store an empty item, so the size still counts calls.
    std::vector<std::vector<uint8_t>> items;
    // What the number means depends on who adds it: the login handle for messages and events, the
    // frame kind for streams and playback data, total and position packed together for progress.
    std::vector<int64_t> values;
    // Ids of the threads that called Add. Tests look for their own id here to show that a callback
    // did not run inside one of their library calls.
    std::set<std::thread::id> threads;

    // Item, value and thread id go in under one lock, so a waiter that wakes finds both lists at
    // the same length. The item is taken by value because the library's buffer has to be copied
    // before the callback returns.
    void Add(std::vector<uint8_t> item, int64_t value) {
        std::lock_guard<std::mutex> lock(mutex);
        items.push_back(std::move(item));
        values.push_back(value);
        threads.insert(std::this_thread::get_id());
        changed.notify_all();
    }
    // Counts everything since the recorder was made, not since the call, and returns at once if
    // that many are already there. To wait for new items a caller adds to an earlier count, as in
    // WaitFor(held + 10).
    bool WaitFor(size_t count, int seconds = 10) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return items.size() >= count; });
    }
    // The predicate is tested under the mutex, first on entry and then after each Add that wakes
    // the thread. On timeout the result is the predicate's last value, so a condition that became
    // true at the last moment still counts.
    bool WaitUntil(const std::function<bool()>& done, int seconds = 10) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds), done);
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return items.size();
    }
};

// GoogleTest makes a new fixture object for each test, but the simulator process, the loaded
// library and both recorders are static and shared by the whole suite. What a test changes in them
// stays for those after it: faults, added devices, written records and account passwords. Hence
// the tests clear their faults, remove devices they added, and pick callbacks out by login handle
// rather than by count.
class NetSdkDeviceTest : public ::testing::Test {
protected:
    // The order matters. The simulator's ports are known only once it has started, and they go
    // into the environment before the library is loaded, so the library finds them whenever it
    // looks them up. The callbacks are registered before the first login, so no message or event
    // of a test is missed.
    static void SetUpTestSuite() {
        std::string error;
        simulator_ = new CDevSimProcess();
        ASSERT_TRUE(simulator_->Start(kWorld, &error)) << error;
        // The last argument overwrites a value inherited from the shell, which would otherwise
        // send the library to another simulator.
        setenv("RURIVI_DEVSIM_SEARCH_PORT", std::to_string(simulator_->SearchPort()).c_str(), 1);
        setenv("RURIVI_DEVSIM_CLOUD", ("127.0.0.1:" + std::to_string(simulator_->AccountPort())).c_str(), 1);
        sdk_ = new CNetSdkBinding();
        ASSERT_TRUE(sdk_->Load(&error)) << error;
        ASSERT_GT(sdk_->setMessageCallback(&OnMessage, nullptr), 0);
        ASSERT_TRUE(sdk_->setEventCallback(&OnEvent, nullptr));
        ASSERT_TRUE(sdk_->connectSettings(5000, 1));
    }
    // The library is released while the simulator still runs, so its connections have a living
    // peer to the end. The checks cover a setup that stopped early: sdk_ is null if the simulator
    // did not start, and the function pointer may be unset if the library did not load.
    static void TearDownTestSuite() {
        if (sdk_ && sdk_->release) sdk_->release();
        delete simulator_;
        simulator_ = nullptr;
    }

    // Logs in as "admin" at the address and port the simulator reports at that moment. Returns the
    // login handle, or 0 with the reason in *error. Tests of other users or of a set waiting time
    // call the library's login directly.
    int64_t Login(const std::string& name, const std::string& password, NET_SDK_DEVICEINFO* info, int* error) {
        auto device = simulator_->Find(name);
        return sdk_->login(device.address.c_str(), static_cast<uint16_t>(device.port), "admin", password.c_str(), info,
                           0, error, 0, 0, 0);
    }
    // Uses EXPECT because GoogleTest's ASSERT macros return from the function without a value and
    // so cannot stand in one that returns a handle. After a failed login the caller therefore
    // carries on with handle 0.
    int64_t LoginNvr() {
        NET_SDK_DEVICEINFO info{};
        // 256 is just a start value other than 0, so an error the library did not write is not
        // mistaken for success.
        int error = 256;
        int64_t handle = Login("nvr", "nvr-pass", &info, &error);
        EXPECT_NE(handle, 0) << error;
        return handle;
    }

    // Keeps the login handle and drops the message's type, so a test waiting for its handle
    // accepts any message about that login.
    static void OnMessage(int64_t login, int64_t, uint32_t, void*) { messages_.Add({}, login); }
    // Copies as many bytes as the library reports, not sizeof(NET_SDK_EVENT); the alarm test can
    // then compare the two sizes. The copy also lets the test read the event after the callback
    // has returned.
    static int OnEvent(int64_t login, const NET_SDK_EVENT* event, int length, void*) {
        std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(event),
                                   reinterpret_cast<const uint8_t*>(event) + length);
        events_.Add(bytes, login);
        return 1;
    }

    static CDevSimProcess* simulator_;
    static CNetSdkBinding* sdk_;
    // Not emptied between tests: it holds messages of earlier logins too, so its size says nothing
    // about the current test. The same holds for events_.
    static Recorder messages_;
    static Recorder events_;
};

CDevSimProcess* NetSdkDeviceTest::simulator_ = nullptr;
CNetSdkBinding* NetSdkDeviceTest::sdk_ = nullptr;
Recorder NetSdkDeviceTest::messages_;
Recorder NetSdkDeviceTest::events_;

// Checks the record a login fills against the device file, then reads the same record as a
// configuration command and compares the two. The last read shows that a handle is refused after
// logout.
TEST_F(NetSdkDeviceTest, LoginFillsTheDeviceRecord) {
    NET_SDK_DEVICEINFO info{};
    int error = 256;
    int64_t handle = Login("nvr", "nvr-pass", &info, &error);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(info.analogChannels, 0);
    EXPECT_EQ(info.digitalChannels, 4);
    EXPECT_EQ(info.alarmInputs, 4);
    EXPECT_EQ(info.alarmOutputs, 1);
    EXPECT_EQ(info.deviceType, 1);
    EXPECT_EQ(info.buildYear, 2024);
    EXPECT_EQ(info.buildMonth, 5);
    EXPECT_EQ(info.buildSecond, 30);
    EXPECT_STREQ(info.modelText, "KX-NVR504");
    EXPECT_STREQ(info.versionText, "V4.2.0");
    EXPECT_STREQ(info.deviceText224, "KXN31");
    // The same record is device command 17.
    NET_SDK_DEVICEINFO again{};
    int returned = 0;
    // On success configRead returns the number of bytes written and repeats it in the
    // out-parameter; failures are told by a negative value, as the read after the logout expects.
    EXPECT_EQ(sdk_->configRead(handle, 17, 0, &again, sizeof(again), &returned, 2000), 408);
    EXPECT_EQ(returned, 408);
    // Compares all the bytes, so fields not checked one by one above must agree between the two
    // ways of reading as well.
    EXPECT_EQ(std::memcmp(&info, &again, sizeof(info)), 0);
    EXPECT_EQ(sdk_->logout(handle), 1);
    EXPECT_LT(sdk_->configRead(handle, 17, 0, &again, sizeof(again), &returned, 2000), 0);
}

// Covers both sources of a refusal: a device judging wrong credentials, and a fault that answers
// every login with a given code whatever the credentials are.
TEST_F(NetSdkDeviceTest, LoginFailuresGiveTheirCodes) {
    struct Case {
        const char* device;
        const char* user;
        const char* password;
        int expected;
    } cases[] = {
        {"nvr", "admin", "wrong", NET_SDK_ERR_WRONG_PASSWORD},
        {"nvr", "nobody", "nvr-pass", NET_SDK_ERR_NO_SUCH_USER},
    };
    for (const auto& c : cases) {
        auto device = simulator_->Find(c.device);
        NET_SDK_DEVICEINFO info{};
        int error = 256;
        int64_t handle = sdk_->login(device.address.c_str(), static_cast<uint16_t>(device.port), c.user, c.password,
                                     &info, 0, &error, 0, 0, 0);
        EXPECT_EQ(handle, 0) << c.user;
        EXPECT_EQ(error, c.expected) << c.user;
        // Read directly after the failed login, before another library call can replace it. The
        // out-parameter and the last error must tell the same reason.
        EXPECT_EQ(sdk_->lastError(), c.expected);
    }
    // A refused login answers with the code the fault names.
    ASSERT_EQ(simulator_->Control("fault victim refuse-login -11303")[0], "OK");
    // The password below is the right one, so the refusal can only come from the fault. The number
    // in the fault command has to equal NET_SDK_ERR_LOCKED for the check to hold.
    int error = 256;
    NET_SDK_DEVICEINFO info{};
    EXPECT_EQ(Login("victim", "v", &info, &error), 0);
    EXPECT_EQ(error, NET_SDK_ERR_LOCKED);
    // Without this the fault would refuse the later tests that log in to "victim".
    simulator_->Control("fault victim clear");
}

// No device of this world has the address 127.0.0.99. The login is given 1500 ms, and the test
// checks that it uses them instead of failing at the first refused connection.
TEST_F(NetSdkDeviceTest, UnknownAddressFailsAfterTheWaitAsUnreachable) {
    NET_SDK_DEVICEINFO info{};
    int error = 256;
    const auto started = Clock::now();
    int64_t handle = sdk_->login("127.0.0.99", 1, "admin", "x", &info, 0, &error, 1500, 0, 0);
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(error, NET_SDK_ERR_HOST_NOT_FOUND);
    // The lower bound leaves 300 ms below the 1500 ms wait for timer slack. The upper one is wide,
    // so a busy machine does not fail the test but a login that ignores its wait does.
    EXPECT_GE(spent, 1200);
    EXPECT_LT(spent, 6000);
}

// Goes through the record sizes that callers of the library rely on, then through writes: one
// record of a table, a command that asks for a restart, and the calls with a fixed answer size.
TEST_F(NetSdkDeviceTest, ConfigurationReadsAndWritesKeepTheirSizes) {
    int64_t handle = LoginNvr();
    // Channel -1 asks for the whole table. For commands 19 and 21 that is 64 entries though the
    // recorder has four channels: 64 * 396 = 25344 and 64 * 60 = 3840.
    struct Case {
        int command;
        int channel;
        int size;
    } reads[] = {
        {19, 3, 396}, {19, -1, 25344}, {106, -1, 94464}, {106, -2, 94464}, {21, -1, 3840}, {21, 5, 60},
        {9, -1, 252}, {18, 0, 192},    {20, -1, 144},    {31, -1, 4096},   {212, -1, 32},  {161, -1, 64 * 2128},
        {1, -1, 921364}, {250, 0, 100},
    };
    for (const auto& c : reads) {
        // The buffer is 16 bytes longer than the size passed and filled with 0xEE. The byte right
        // after the size must still be 0xEE, which catches a read that writes beyond what it was
        // allowed.
        std::vector<uint8_t> buffer(static_cast<size_t>(c.size) + 16, 0xEE);
        int returned = 0;
        EXPECT_EQ(sdk_->configRead(handle, c.command, c.channel, buffer.data(), c.size, &returned, 3000), c.size)
            << "command " << c.command << " channel " << c.channel;
        EXPECT_EQ(returned, c.size);
        EXPECT_EQ(buffer[static_cast<size_t>(c.size)], 0xEE) << "wrote past the size, command " << c.command;
    }
    // Channel names come from the device file.
    std::vector<char> names(4096);
    int returned = 0;
    ASSERT_GT(sdk_->configRead(handle, 31, -1, names.data(), 4096, &returned, 2000), 0);
    EXPECT_STREQ(&names[0], "Door");
    // Names lie in slots of 64 bytes, so the second channel's starts at byte 64.
    EXPECT_STREQ(&names[64], "Hall");

    // A write of one channel changes that channel only; a whole-table read shows it in place.
    std::vector<uint8_t> record(348, 0);
    // The name sits at byte 280 of the 348-byte record. Channel 2 is written because the device
    // file names only channels 0 and 1, and no other test reads its name.
    std::strcpy(reinterpret_cast<char*>(&record[280]), "Renamed");
    EXPECT_GT(sdk_->configWrite(handle, 30, 2, record.data(), 348, 2000), 0);
    std::vector<uint8_t> back(348);
    ASSERT_EQ(sdk_->configRead(handle, 30, 2, back.data(), 348, &returned, 2000), 348);
    EXPECT_EQ(back, record);
    std::vector<uint8_t> all(4 * 348);
    ASSERT_EQ(sdk_->configRead(handle, 30, -1, all.data(), 4 * 348, &returned, 2000), 4 * 348);
    // In the whole table record 2 starts at 2 * 348 = 696, so its name is at 976. The check below
    // looks at the neighbour's name at 348 + 280 = 628, where a write at the wrong offset could
    // have landed.
    EXPECT_STREQ(reinterpret_cast<char*>(&all[2 * 348 + 280]), "Renamed");
    EXPECT_STRNE(reinterpret_cast<char*>(&all[1 * 348 + 280]), "Renamed");

    // A command that needs a restart says so.
    std::vector<uint8_t> settings(2184, 1);
    // This code comes back as the result of the write in place of a positive value, so a caller
    // has to tell it apart from a failure. The clock write that follows gives a plain success.
    EXPECT_EQ(sdk_->configWrite(handle, 85, -1, settings.data(), 2184, 2000), NET_SDK_ERR_RESTART_NEEDED);
    std::vector<uint8_t> clock(192, 0);
    EXPECT_GT(sdk_->configWrite(handle, 45, -1, clock.data(), 192, 2000), 0);

    // The conditional read and the fixed-size reads.
    std::vector<uint8_t> condition(524, 0), answer(604, 0);
    // This read takes a condition record besides the answer buffer and, unlike configRead, is
    // checked just for a positive result; the length comes from the out-parameter.
    EXPECT_GT(sdk_->configReadV2(handle, 101, 0, condition.data(), 524, answer.data(), 604, &returned, 3000), 0);
    EXPECT_EQ(returned, 604);
    uint8_t kind[100] = {};
    EXPECT_EQ(sdk_->deviceKind(handle, kind), 1);
    uint32_t rates[82] = {};
    EXPECT_EQ(sdk_->bitRates(handle, rates), 1);
    EXPECT_GT(rates[0], 0u);
    sdk_->logout(handle);
}

// Writes a known pattern with each of the two clock commands and expects the same 192 bytes back
// from the same command and channel.
TEST_F(NetSdkDeviceTest, ClockRecordWritesReadBackAsWritten) {
    int64_t handle = LoginNvr();
    // Written as the device-access library writes the clock: 45 for the whole device, 18 on channel 0.
    const struct {
        int command;
        int channel;
    } cases[] = {{45, -1}, {18, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> record(192);
        // The command shifts the pattern, so the two records differ in each byte: byte 0 is 45 for
        // one and 18 for the other. A read that returned the other command's record would fail.
        // Values wrap at 256: byte 50 for command 45 is 295, stored as 39.
        for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 5 + c.command);
        ASSERT_GT(sdk_->configWrite(handle, c.command, c.channel, record.data(), 192, 2000), 0) << c.command;
        std::vector<uint8_t> back(192, 0);
        int returned = 0;
        ASSERT_EQ(sdk_->configRead(handle, c.command, c.channel, back.data(), 192, &returned, 2000), 192) << c.command;
        EXPECT_EQ(back, record) << "command " << c.command;
    }
    sdk_->logout(handle);
}

// Gets its frames through the user pointer given to setDataCallback. Tests keep it on the stack,
// so they remove the callback before the collector goes out of scope; a frame delivered later
// would write into a dead object.
struct StreamCollector {
    Recorder frames;
    // Static because the library takes a plain function pointer. It copies the frame, header
    // included, and keeps the type the library reported so that tests can compare it with the kind
    // in the header.
    static int OnData(int64_t, const NET_SDK_FRAME* frame, void* user) {
        auto* self = static_cast<StreamCollector*>(user);
        self->frames.Add(std::vector<uint8_t>(frame->data, frame->data + frame->length), frame->type);
        return 1;
    }
};

// Follows live video from opening the stream to the decoded picture for a main stream, a sub
// stream and an H.265 camera. Width and colour together show that the right stream of the right
// channel arrived.
TEST_F(NetSdkDeviceTest, LiveStreamsDecodeToTheChannelColour) {
    struct Case {
        const char* device;
        const char* password;
        uint32_t channel;
        uint32_t kind;
        uint32_t codec;
        uint32_t rgb;
        int width;
    } cases[] = {
        {"nvr", "nvr-pass", 0, 0, 1, 0xC03030, 320},
        {"nvr", "nvr-pass", 1, 1, 1, 0x30A040, 160},
        {"cam", "cam-pass", 0, 0, 2, 0x3050C0, 320},
    };
    for (const auto& c : cases) {
        NET_SDK_DEVICEINFO info{};
        int error = 0;
        int64_t handle = Login(c.device, c.password, &info, &error);
        ASSERT_NE(handle, 0);
        StreamCollector collector;
        NET_SDK_STREAM_REQUEST request{c.channel, c.kind, 0, 0};
        int64_t stream = sdk_->streamOpen(handle, &request, 5000);
        ASSERT_NE(stream, 0);
        ASSERT_EQ(sdk_->setDataCallback(stream, &StreamCollector::OnData, &collector), 1);
        // At 25 fps 30 frames are 1.2 s. Key frames come every 25 frames, so at least one is among
        // them and decoding can start.
        ASSERT_TRUE(collector.frames.WaitFor(30)) << c.device;
        EXPECT_EQ(sdk_->removeDataCallback(stream, &StreamCollector::OnData, &collector), 1);
        // Taken once the removal has returned; from here on the count must stand still. The sleep
        // of 100 ms below is longer than two frame intervals of 40 ms, enough for a late frame to
        // show.
        const size_t settled = collector.frames.Count();
        EXPECT_EQ(sdk_->streamClose(stream), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(collector.frames.Count(), settled) << "a frame came after the callback was removed";
        EXPECT_EQ(collector.frames.threads.count(std::this_thread::get_id()), 0u);

        CTestDecoder decoder(c.codec);
        bool decoded = false;
        bool sawKey = false;
        for (size_t i = 0; i < collector.frames.items.size(); ++i) {
            const auto& frame = collector.frames.items[i];
            wire::KxFrameInfo header;
            ASSERT_TRUE(wire::CKxFrameParser::Parse(frame.data(), frame.size(), &header));
            EXPECT_EQ(header.codec, c.codec);
            EXPECT_EQ(static_cast<uint32_t>(collector.frames.values[i]), header.kind);
            // Frames ahead of the first key frame refer to pictures the decoder has not seen, so
            // they are parsed and checked but not decoded.
            sawKey = sawKey || header.kind == 1;
            if (sawKey && decoder.Decode(frame.data() + header.headerSize, header.payloadLength)) decoded = true;
        }
        ASSERT_TRUE(decoded) << c.device;
        EXPECT_EQ(decoder.Width(), c.width);
        uint32_t colour = decoder.RgbAt(decoder.Width() * 3 / 4, decoder.Height() / 2);
        // The picture went through lossy coding and a conversion to RGB, so the colour is compared
        // with a tolerance instead of for equality.
        EXPECT_LE(ColourDistance(colour, c.rgb), 24) << std::hex << colour << " for " << c.rgb;
        sdk_->logout(handle);
    }
}

// A device with a stream password sends its live video and sound enciphered: version 2 frames whose header
// names the cipher and an IV of each frame's own; the password deciphers them into the channel's picture and
// the sound, another password is told apart by the check bytes.
TEST_F(NetSdkDeviceTest, AStreamPasswordEnciphersTheLiveStream) {
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    int64_t handle = Login("secret", "s-pass", &info, &error);
    ASSERT_NE(handle, 0) << error;
    StreamCollector collector;
    NET_SDK_STREAM_REQUEST request{0, 0, 0, 0};
    int64_t stream = sdk_->streamOpen(handle, &request, 5000);
    ASSERT_NE(stream, 0);
    ASSERT_EQ(sdk_->setDataCallback(stream, &StreamCollector::OnData, &collector), 1);
    // Sound is not sent until it is switched on; without this the wait for frames of kind 3 would
    // run out.
    ASSERT_EQ(sdk_->audioSwitch(stream, 1), 1);
    // Takes no lock, since it is called from the WaitUntil predicate, which already holds the
    // recorder's mutex. The comparison adds 1 for a match and 0 otherwise.
    auto count = [&](uint32_t kind) {
        size_t n = 0;
        for (int64_t v : collector.frames.values) n += static_cast<uint32_t>(v) == kind;
        return n;
    };
    // Waits until sound, key frames and the pictures between them have all come, so the loop below
    // checks the cipher on each kind and the decoder has a key frame to start with.
    ASSERT_TRUE(collector.frames.WaitUntil([&] { return count(3) >= 5 && count(1) >= 2 && count(2) >= 5; }));
    sdk_->removeDataCallback(stream, &StreamCollector::OnData, &collector);
    sdk_->streamClose(stream);
    sdk_->logout(handle);

    // The wrong password is the right one plus a character, so a cipher that used just the first
    // part of the password would fail the test.
    playsdk::KxfrCipher right("open sesame"), wrong("open sesame!");
    CTestDecoder decoder(1);
    bool decoded = false, sawKey = false;
    std::set<uint64_t> ivs;
    std::lock_guard<std::mutex> lock(collector.frames.mutex);
    for (size_t i = 0; i < collector.frames.items.size(); ++i) {
        const auto& frame = collector.frames.items[i];
        wire::KxFrameInfo header;
        ASSERT_TRUE(wire::CKxFrameParser::Parse(frame.data(), frame.size(), &header));
        EXPECT_EQ(static_cast<uint32_t>(collector.frames.values[i]), header.kind);
        uint16_t version;
        uint32_t cipher;
        uint64_t iv;
        // Copied with memcpy because the frame is a plain byte array in which these fields need
        // not be aligned. Version 2 adds 16 bytes to the 32-byte header: the cipher number is at
        // byte 32, the IV at 40, and the payload starts at 48.
        std::memcpy(&version, frame.data() + 4, 2);
        std::memcpy(&cipher, frame.data() + 32, 4);
        std::memcpy(&iv, frame.data() + 40, 8);
        ASSERT_EQ(version, 2);
        ASSERT_EQ(header.headerSize, 48u);
        ASSERT_EQ(cipher, 1u);
        // insert reports false for a value already in the set. Sound and pictures share the one
        // set, so an IV may not return in the other kind of frame either.
        EXPECT_TRUE(ivs.insert(iv).second) << "an IV used twice";
        const uint8_t* payload = frame.data() + header.headerSize;
        std::vector<uint8_t> plain;
        EXPECT_FALSE(wrong.decipher(frame.data() + 40, payload, header.payloadLength, &plain));
        ASSERT_TRUE(right.decipher(frame.data() + 40, payload, header.payloadLength, &plain));
        // Sound is checked by its size, 320 bytes for 40 ms at 8000 one-byte samples a second, and
        // skipped before the decoder, which takes video.
        if (header.kind == 3) {
            EXPECT_EQ(plain.size(), 320u);
            continue;
        }
        sawKey = sawKey || header.kind == 1;
        // The decoder gets the deciphered payload, not the frame's bytes, so the colour check at
        // the end also proves that the plain text is right.
        if (sawKey && decoder.Decode(plain.data(), plain.size())) decoded = true;
    }
    ASSERT_TRUE(decoded);
    EXPECT_LE(ColourDistance(decoder.RgbAt(decoder.Width() * 3 / 4, decoder.Height() / 2), 0xC0A020), 24);
}

// Sound and a requested key frame on the sub stream of channel 1. The key-frame request names the
// same channel and stream kind as the stream request; the stream handle plays no part in it.
TEST_F(NetSdkDeviceTest, AudioSwitchAndKeyFrameRequest) {
    int64_t handle = LoginNvr();
    StreamCollector collector;
    NET_SDK_STREAM_REQUEST request{1, 1, 0, 0};
    int64_t stream = sdk_->streamOpen(handle, &request, 5000);
    ASSERT_NE(stream, 0);
    ASSERT_EQ(sdk_->setDataCallback(stream, &StreamCollector::OnData, &collector), 1);
    ASSERT_EQ(sdk_->audioSwitch(stream, 1), 1);
    ASSERT_EQ(sdk_->keyFrame(handle, 1, 1), 1);
    auto count = [&](uint32_t kind) {
        size_t n = 0;
        for (int64_t v : collector.frames.values) n += static_cast<uint32_t>(v) == kind;
        return n;
    };
    // Audio frames of G.711 A-law arrive beside the video; the requested key frame restarts the GOP
    // well before the clip's own next one (every 25 frames).
    ASSERT_TRUE(collector.frames.WaitUntil([&] { return count(3) >= 5 && count(1) >= 2; }));
    sdk_->removeDataCallback(stream, &StreamCollector::OnData, &collector);
    sdk_->streamClose(stream);
    for (size_t i = 0; i < collector.frames.items.size(); ++i) {
        // Looks at the sound frames alone. Their header differs from a picture's: codec 16, 320
        // bytes of payload, and a width of 0 because there is no picture.
        if (collector.frames.values[i] != 3) continue;
        wire::KxFrameInfo header;
        ASSERT_TRUE(wire::CKxFrameParser::Parse(collector.frames.items[i].data(), collector.frames.items[i].size(),
                                                &header));
        EXPECT_EQ(header.codec, 16u);
        EXPECT_EQ(header.payloadLength, 320u);
        EXPECT_EQ(header.width, 0);
    }
    EXPECT_EQ(sdk_->audioSwitch(stream, 0), 0);  // closed
    sdk_->logout(handle);
}

// Damaged frames must not reach the callback, must each be reported on standard error, and must
// not end the stream. The number of reports shows that the damage really arrived at the library.
TEST_F(NetSdkDeviceTest, MalformedFramesAreDroppedAndTheStreamGoesOn) {
    int64_t handle = LoginNvr();
    StreamCollector collector;
    NET_SDK_STREAM_REQUEST request{0, 1, 0, 0};
    int64_t stream = sdk_->streamOpen(handle, &request, 5000);
    ASSERT_NE(stream, 0);
    ASSERT_EQ(sdk_->setDataCallback(stream, &StreamCollector::OnData, &collector), 1);
    // Capturing starts before the fault is set, so the report of the first damaged frame cannot
    // slip past.
    testing::internal::CaptureStderr();
    ASSERT_EQ(simulator_->Control("fault nvr malformed 5")[0], "OK");
    // Counts good frames, including any that came before the fault. Thirty take more than a second
    // at 25 fps, far longer than the five damaged ones need to pass through.
    ASSERT_TRUE(collector.frames.WaitFor(30));
    sdk_->removeDataCallback(stream, &StreamCollector::OnData, &collector);
    sdk_->streamClose(stream);
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    size_t dropped = 0;
    // Counts the occurrences of the text: find moves "at" to the next match, and ++at steps past
    // its first character so the following search does not find the same one again.
    for (size_t at = 0; (at = diagnostics.find("malformed frame dropped", at)) != std::string::npos; ++at) ++dropped;
    EXPECT_EQ(dropped, 5u) << "the damaged frames did not arrive, or were not dropped";
    for (const auto& frame : collector.frames.items)
        EXPECT_TRUE(wire::CKxFrameParser::Parse(frame.data(), frame.size(), nullptr));
    sdk_->logout(handle);
}

// A broken connection is reported through the message callback, on a thread of the library, with
// the login it belonged to. The handle outlives the connection: reads on it fail, yet it still has
// to be logged out.
TEST_F(NetSdkDeviceTest, DroppedConnectionReachesTheMessageCallback) {
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    int64_t handle = Login("victim", "v", &info, &error);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(simulator_->Control("fault victim drop")[0], "OK");
    // Searches for this login's handle because messages_ also holds what earlier tests received.
    // The loop reads values without locking, as WaitUntil holds the mutex.
    ASSERT_TRUE(messages_.WaitUntil([&] {
        for (int64_t v : messages_.values)
            if (v == handle) return true;
        return false;
    }));
    EXPECT_EQ(messages_.threads.count(std::this_thread::get_id()), 0u);
    int returned = 0;
    uint8_t buffer[408];
    EXPECT_LE(sdk_->configRead(handle, 17, 0, buffer, 408, &returned, 1000), 0);
    EXPECT_EQ(sdk_->logout(handle), 1);
}

// The device answers after 1500 ms while the read waits 300 ms. The library has to give up in
// time, survive an answer nobody waits for, and still serve the next request on the same
// connection.
TEST_F(NetSdkDeviceTest, LateAnswerTimesOutAndIsDropped) {
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    int64_t handle = Login("victim", "v", &info, &error);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(simulator_->Control("fault victim delay 1500")[0], "OK");
    uint8_t buffer[408];
    int returned = 0;
    EXPECT_EQ(sdk_->configRead(handle, 17, 0, buffer, 408, &returned, 300), NET_SDK_ERR_TIMEOUT);
    simulator_->Control("fault victim clear");
    // The late answer is dropped; the next request gets its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    // The sleep before this read outlasts the device's 1500 ms delay, so the overdue answer
    // arrives while no request is open.
    EXPECT_EQ(sdk_->configRead(handle, 17, 0, buffer, 408, &returned, 3000), 408);
    sdk_->logout(handle);
}

// An alarm raised on the control socket travels from the device through the library to the event
// callback. The number after "OK" follows the subscriptions: 1 while the alarm channel is open, 0
// once it is closed.
TEST_F(NetSdkDeviceTest, AlarmFromTheControlSocketReachesTheEventCallback) {
    int64_t handle = LoginNvr();
    ASSERT_EQ(sdk_->openAlarm(handle), 1);
    // The arguments are device, channel, event code and state; the event below must bring back 2,
    // 4 and 0.
    auto answer = simulator_->Control("alarm nvr 2 4 0");
    ASSERT_EQ(answer[0], "OK 1");
    ASSERT_TRUE(events_.WaitUntil([&] {
        for (size_t i = 0; i < events_.values.size(); ++i)
            if (events_.values[i] == handle) return true;
        return false;
    }));
    {
        std::lock_guard<std::mutex> lock(events_.mutex);
        for (size_t i = 0; i < events_.values.size(); ++i) {
            // Events of other logins may be left in the shared recorder, so they are passed over.
            if (events_.values[i] != handle) continue;
            ASSERT_EQ(events_.items[i].size(), sizeof(NET_SDK_EVENT));
            NET_SDK_EVENT event;
            // The stored bytes are copied into a real event structure, which avoids reading it
            // through a pointer to a byte array of unknown alignment.
            std::memcpy(&event, events_.items[i].data(), sizeof(event));
            EXPECT_EQ(event.channel, 2u);
            EXPECT_EQ(event.code, 4u);
            EXPECT_EQ(event.state, 0u);
        }
        EXPECT_EQ(events_.threads.count(std::this_thread::get_id()), 0u);
    }
    EXPECT_EQ(sdk_->closeAlarm(handle), 1);
    EXPECT_EQ(simulator_->Control("alarm nvr 2 4 1")[0], "OK 0");
    sdk_->logout(handle);
}

// A network holds other devices too (other simulators answer searches on a busy machine): the search
// is judged by the answers of this world's devices, found by their address and port.
TEST_F(NetSdkDeviceTest, LanSearchFindsEveryDevice) {
    std::vector<SDK_SEARCH_ANSWER> answers(100);
    // The buffer holds 100 answers of 312 bytes, which is the 31200 passed below. The library
    // returns the bytes it used, so the number of answers is that divided by 312.
    int bytes = 0;
    ASSERT_EQ(sdk_->lanSearch(answers.data(), 31200, &bytes, 3000, "127.0.0.1", 34569), 1);
    ASSERT_EQ(bytes % 312, 0);
    const char* online[] = {"nvr", "cam", "victim", "pw32", "pw31"};
    std::map<std::pair<uint32_t, uint32_t>, std::string> world;   // (address as the answer holds it, port) -> name
    // Unlike the list above, this one includes "gone", which is offline. If it answered, it would
    // be found in the map, appear among the names and fail the comparison.
    for (const char* name : {"nvr", "cam", "victim", "gone", "pw32", "pw31"}) {
        const auto device = simulator_->Find(name);
        // The key has the form of an answer: inet_addr gives the address in network byte order, as
        // the answer's ipv4 field holds it.
        world[{inet_addr(device.address.c_str()), static_cast<uint32_t>(device.port)}] = name;
    }
    std::map<std::string, SDK_SEARCH_ANSWER> found;
    for (int i = 0; i < bytes / 312; ++i) {
        const auto& a = answers[static_cast<size_t>(i)];
        const auto own = world.find({a.ipv4, a.port});
        if (own == world.end()) continue;   // a device of another world
        EXPECT_EQ(found.count(own->second), 0u) << own->second << " answered twice";
        found[own->second] = a;
    }
    std::set<std::string> names;
    for (const auto& entry : found) names.insert(entry.first);
    EXPECT_EQ(names, std::set<std::string>(std::begin(online), std::end(online))) << "every online device, once";
    ASSERT_EQ(found.count("nvr"), 1u);
    EXPECT_EQ(found["nvr"].deviceTypeCode, 1u);
    EXPECT_STREQ(found["nvr"].identification, "KXN31");
    EXPECT_EQ(found["nvr"].ipv4 & 0xFF, 127u);
}

// Saves a position as a preset, moves away and comes back, watching the pan value the simulator
// reports. The order is needed: the check on the return means something only because the camera
// was seen to leave.
TEST_F(NetSdkDeviceTest, PtzPresetSetAndGo) {
    int64_t handle = LoginNvr();
    auto pan = [&] {
        auto line = simulator_->Control("ptz nvr 1")[0];
        // Skips the four characters of "pan=" and lets atoi stop at whatever follows the number.
        return std::atoi(line.c_str() + line.find("pan=") + 4);
    };
    ASSERT_EQ(sdk_->ptz(handle, 1, 3, 5, 0, 0, 0), 1);   // right
    ASSERT_EQ(sdk_->ptz(handle, 1, 17, 3, 0, 0, 0), 1);  // set preset 3
    const int saved = pan();
    ASSERT_EQ(sdk_->ptz(handle, 1, 2, 9, 0, 0, 0), 1);   // left
    EXPECT_NE(pan(), saved);
    ASSERT_EQ(sdk_->ptz(handle, 1, 19, 3, 0, 0, 0), 1);  // go to preset 3
    EXPECT_EQ(pan(), saved);
    // Preset 9 was not set, so the command must be refused; this shows that the library passes on
    // the device's answer.
    EXPECT_EQ(sdk_->ptz(handle, 1, 19, 9, 0, 0, 0), 0);  // no preset 9
    ASSERT_EQ(sdk_->ptz(handle, 1, 26, 1, 3, 0, 0), 1);  // tour 1: preset 3
    EXPECT_NE(simulator_->Control("ptz nvr 1")[0].find("tours=1:3"), std::string::npos);
    sdk_->logout(handle);
}

// Gives the local calendar time the library's conditions expect. std::tm counts years from 1900
// and months from 0, hence the corrections: 124 and 4 become 2024 and 5. The values are placed by
// position, so their order must follow the fields of SDK_TIME.
SDK_TIME LocalTime(int64_t seconds) {
    std::time_t value = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&value, &local);
    return SDK_TIME{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// The reverse of LocalTime for the times in a record file, read in the same local zone.
int64_t ToSeconds(const SDK_FILE_TIME& t) {
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // -1 lets mktime decide whether daylight saving applies on that date. The 0 left by the
    // initialisation would claim standard time and shift summer times by an hour.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

// The first recording of channel 0 in the last day of the logged-in device.
bool FirstRecordFile(const CNetSdkBinding& sdk, int64_t handle, SDK_RECORD_FILE* file) {
    // The window is the last 86400 seconds. Returns false, leaving *file as it was, when the
    // search fails or finds nothing.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    SDK_TIME_COND condition{};
    condition.channel = 0;
    condition.start = LocalTime(now - 86400);
    condition.end = LocalTime(now);
    std::vector<SDK_RECORD_FILE> files(64);
    int count = 0;
    // 11776 is the buffer's size in bytes: 64 records of 184.
    if (sdk.searchRecords(handle, &condition, files.data(), 11776, &count, 5000) != 1 || count <= 0) return false;
    *file = files[0];
    return true;
}

// Reads two days of recordings in pages of up to 64 files, moving the start of the search behind
// the last file seen. Files must come in order and without overlap.
TEST_F(NetSdkDeviceTest, RecordSearchPagesByTime) {
    int64_t handle = LoginNvr();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    SDK_TIME_COND condition{};
    condition.channel = 0;
    condition.start = LocalTime(now - 2 * 86400);
    condition.end = LocalTime(now);
    std::vector<SDK_RECORD_FILE> page(64);
    int total = 0, pages = 0;
    int64_t lastEnd = 0;
    for (;;) {
        int count = 0;
        ASSERT_EQ(sdk_->searchRecords(handle, &condition, page.data(), 11776, &count, 5000), 1);
        ++pages;
        for (int i = 0; i < count; ++i) {
            const auto& file = page[static_cast<size_t>(i)];
            EXPECT_EQ(file.channel, 0);
            EXPECT_GT(file.fileSize, 0);
            // The same as start >= lastEnd: a file may begin in the second in which the previous
            // one ends, but not earlier. lastEnd is 0 at first, so the first file passes.
            EXPECT_GT(ToSeconds(file.start), lastEnd - 1);
            lastEnd = ToSeconds(file.end);
        }
        total += count;
        // A page that is not full is the last one. A full one may have more behind it, so the
        // search goes on one second after the last file's end, which keeps that file from being
        // returned again.
        if (count < 64) break;
        condition.start = LocalTime(lastEnd + 1);
    }
    EXPECT_GE(pages, 2);
    // Two days hold 96 half hours, so 64 files come on the first page and about 32 on the second.
    // The range up to 97 allows for a file cut by either edge of the window.
    EXPECT_GE(total, 90);   // a file every half hour over two days
    EXPECT_LE(total, 97);
    sdk_->logout(handle);
}

TEST_F(NetSdkDeviceTest, TalkEchoesTheAudio) {
    int64_t handle = LoginNvr();
    Recorder received;
    // A lambda without captures converts to the plain function pointer the library takes; the
    // recorder comes in through the user pointer instead.
    auto onAudio = [](int64_t, const char* data, uint32_t length, uint8_t, void* user) {
        static_cast<Recorder*>(user)->Add(std::vector<uint8_t>(data, data + length), 0);
    };
    int64_t talk = sdk_->talkStart(handle, onAudio, &received, 0, 0);
    ASSERT_NE(talk, 0);
    std::vector<char> block(320);
    // A changing pattern rather than silence, so an echo with lost or moved bytes would not
    // compare equal.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
    ASSERT_EQ(sdk_->talkSend(talk, block.data(), static_cast<uint32_t>(block.size())), 1);
    ASSERT_TRUE(received.WaitFor(1));
    EXPECT_EQ(received.items[0], std::vector<uint8_t>(block.begin(), block.end()));
    EXPECT_EQ(received.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(sdk_->talkStop(talk, 0), 1);
    EXPECT_EQ(sdk_->talkSend(talk, block.data(), 320), 0);
    sdk_->logout(handle);
}

// Collects a playback's or download's data and progress in two recorders, so a test can wait for
// one without the other. Both callbacks reach it through the user pointer, and it has to live
// until the session is stopped.
struct PlaybackCollector {
    Recorder frames;
    Recorder progress;
    static void OnData(int64_t, uint32_t kind, const uint8_t* data, uint32_t length, void* user) {
        static_cast<PlaybackCollector*>(user)->frames.Add(std::vector<uint8_t>(data, data + length), kind);
    }
    static void OnProgress(int64_t, uint32_t total, uint32_t current, void* user) {
        // Packs both numbers into one value, the total in the upper 32 bits and the position in
        // the lower. Tests take the total back with >> 32 and the position with the mask
        // 0xFFFFFFFF.
        static_cast<PlaybackCollector*>(user)->progress.Add({}, (static_cast<int64_t>(total) << 32) | current);
    }
    // A position of 0xFFFFFFFF is the end mark. Takes no lock, as it is meant for the predicate of
    // progress.WaitUntil, where the mutex is already held.
    bool Ended() {
        for (int64_t v : progress.values)
            if ((v & 0xFFFFFFFF) == 0xFFFFFFFF) return true;
        return false;
    }
};

TEST_F(NetSdkDeviceTest, SilentDeviceAnswersNothingAndHoldsItsPlayback) {
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    int64_t handle = Login("victim", "v", &info, &error);
    ASSERT_NE(handle, 0);
    // Rounds down to a half hour, where a recording begins, and goes a minute into it. For example
    // 1000000 / 1800 is 555, so the start becomes 555 * 1800 + 60 = 999060.
    const int64_t start = ((static_cast<int64_t>(std::time(nullptr)) - 86400) / 1800) * 1800 + 60;
    SDK_TIME_COND condition{};
    condition.start = LocalTime(start);
    condition.end = LocalTime(start + 60);
    PlaybackCollector playback;
    int64_t session = sdk_->playbackByTime(handle, &condition, &PlaybackCollector::OnData, &playback,
                                           &PlaybackCollector::OnProgress, &playback);
    ASSERT_NE(session, 0);
    ASSERT_TRUE(playback.frames.WaitFor(5));
    ASSERT_EQ(simulator_->Control("fault victim silent on")[0], "OK");
    uint8_t buffer[408];
    int returned = 0;
    EXPECT_EQ(sdk_->configRead(handle, 17, 0, buffer, 408, &returned, 500), NET_SDK_ERR_TIMEOUT);
    // Counted after the read above has spent its 500 ms, so frames already on their way when the
    // silence began are included. In the next second a running playback would add about 25; the
    // check allows 2.
    const size_t held = playback.frames.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_LE(playback.frames.Count(), held + 2) << "the playback went on through the silence";
    simulator_->Control("fault victim silent off");
    // Ten frames beyond the held count show that the same session goes on after the silence,
    // without being opened again.
    EXPECT_TRUE(playback.frames.WaitFor(held + 10));
    EXPECT_EQ(sdk_->configRead(handle, 17, 0, buffer, 408, &returned, 3000), 408);
    sdk_->playbackStop(session);
    sdk_->logout(handle);
}

// Plays and then downloads the same four seconds. Both must give exactly 100 frames, which ties
// the two paths to the same recording and the same treatment of the span's ends.
TEST_F(NetSdkDeviceTest, PlaybackAndDownloadOfATimeSpan) {
    int64_t handle = LoginNvr();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const int64_t start = ((now - 86400) / 1800) * 1800 + 60;  // inside a recording
    SDK_TIME_COND condition{};
    condition.channel = 1;
    condition.start = LocalTime(start);
    condition.end = LocalTime(start + 4);

    PlaybackCollector playback;
    int64_t session = sdk_->playbackByTime(handle, &condition, &PlaybackCollector::OnData, &playback,
                                           &PlaybackCollector::OnProgress, &playback);
    ASSERT_NE(session, 0);
    // Each call doubles the speed, so four give 2 * 2 * 2 * 2 = 16 and the playback ends quickly.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sdk_->playbackControl(session, 3, 0), 1);  // 16 times faster
    ASSERT_TRUE(playback.progress.WaitUntil([&] { return playback.Ended(); }, 20));
    EXPECT_EQ(playback.frames.Count(), 100u);  // 4 s at 25 fps
    wire::KxFrameInfo first;
    ASSERT_TRUE(wire::CKxFrameParser::Parse(playback.frames.items[0].data(), playback.frames.items[0].size(), &first));
    // The playback starts exactly at the requested second and with a key frame, so a player can
    // show a picture from the first frame on.
    EXPECT_EQ(first.timestampMs, static_cast<uint64_t>(start) * 1000);
    EXPECT_EQ(first.kind, 1u);
    EXPECT_EQ(sdk_->playbackStop(session), 1);

    // An array and not a pointer to a literal, because mkdtemp writes the directory's final name
    // over the X characters.
    char pattern[] = "/tmp/devsim-download-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/clip.kxr";
    PlaybackCollector download;
    int64_t transfer = sdk_->downloadByTime(handle, &condition, path.c_str(), 0, &PlaybackCollector::OnProgress,
                                            &download, 0);
    ASSERT_NE(transfer, 0);
    ASSERT_TRUE(download.progress.WaitUntil([&] { return download.Ended(); }, 20));
    EXPECT_EQ(sdk_->downloadStop(transfer), 1);
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The upper half of the last progress value is the announced total; the file on disk must have
    // just that many bytes.
    const uint32_t total = static_cast<uint32_t>(download.progress.values.back() >> 32);
    EXPECT_EQ(bytes.size(), total);
    size_t frames = 0;
    for (size_t at = 0; at < bytes.size();) {
        wire::KxFrameInfo header;
        ASSERT_GE(bytes.size() - at, 32u);
        uint32_t length;
        // The payload length is at byte 24 of the 32-byte header, so the next frame begins 32 +
        // length bytes on. The check before it makes sure a whole header is left, and the parser
        // then judges the frame.
        std::memcpy(&length, &bytes[at + 24], 4);
        ASSERT_TRUE(wire::CKxFrameParser::Parse(&bytes[at], 32 + length, &header));
        at += 32 + length;
        ++frames;
    }
    EXPECT_EQ(frames, 100u);
    // The file goes first, since rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(pattern);
    sdk_->logout(handle);
}

// Adds a device to the running simulator, logs in to it and removes it again. Removal must end the
// open connection and close the port, which the failed login at the end confirms.
TEST_F(NetSdkDeviceTest, DevicesAddedAndRemovedOverTheControlSocket) {
    auto added = simulator_->Control(
        "add-device <Device name=\"extra\" address=\"127.0.0.34\" user=\"admin\" password=\"e\" analog=\"2\"/>");
    ASSERT_EQ(added.at(0).rfind("OK ", 0), 0u) << added.at(0);
    // The answer is "OK " and the port, so the number starts at the fourth character.
    const int port = std::atoi(added[0].c_str() + 3);
    // A second device of the same name must be refused.
    EXPECT_EQ(simulator_->Control("add-device <Device name=\"extra\"/>").at(0).rfind("ERR", 0), 0u);
    NET_SDK_DEVICEINFO info{};
    int error = 256;
    int64_t handle = sdk_->login("127.0.0.34", static_cast<uint16_t>(port), "admin", "e", &info, 0, &error, 3000, 0, 0);
    ASSERT_NE(handle, 0) << error;
    EXPECT_EQ(info.analogChannels, 2);
    ASSERT_EQ(simulator_->Control("remove-device extra").at(0), "OK");
    EXPECT_TRUE(messages_.WaitUntil([&] {
        for (int64_t v : messages_.values)
            if (v == handle) return true;
        return false;
    }));
    sdk_->logout(handle);
    EXPECT_EQ(sdk_->login("127.0.0.34", static_cast<uint16_t>(port), "admin", "e", &info, 0, &error, 500, 0, 0), 0);
    EXPECT_EQ(error, NET_SDK_ERR_HOST_NOT_FOUND);
}

TEST_F(NetSdkDeviceTest, LoginThroughTheP2PPortServer) {
    // The P2P port server of the simulator maps the camera's id to a local port; the login then
    // goes to 127.0.0.1 on that port, as the device-access library does in P2P mode.
    ASSERT_GT(simulator_->P2PPort(), 0);
    int session = -1;  // the mapped port lives as long as this connection
    // Each request line has its answer at the same index. The connection is left open and handed
    // back in session, because the login below goes through the mapped port.
    auto answers = CDevSimProcess::Converse(simulator_->P2PPort(), {"HELLO p2p p2p-pw", "MAP P2P-CAM 1"}, &session);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_EQ(answers[0].rfind("OK", 0), 0u) << answers[0];
    ASSERT_EQ(answers[1].rfind("OK ", 0), 0u) << answers[1];
    const int port = std::atoi(answers[1].c_str() + 3);
    NET_SDK_DEVICEINFO info{};
    int error = 256;
    int64_t handle = sdk_->login("127.0.0.1", static_cast<uint16_t>(port), "admin", "cam-pass", &info, 0, &error,
                                 10000, 1, 0);
    ASSERT_NE(handle, 0) << error;
    EXPECT_EQ(info.deviceType, 2);
    EXPECT_STREQ(info.deviceText224, "KXC32");
    sdk_->logout(handle);
    // Closed after the logout, since the login runs over the mapping that ends with this
    // connection.
    close(session);
}

TEST_F(NetSdkDeviceTest, P2PPortServerTellsAnOfflineDeviceFromAnUnknownId) {
    int session = -1;
    auto answers = CDevSimProcess::Converse(simulator_->P2PPort(),
                                            {"HELLO p2p p2p-pw", "MAP P2P-GONE 1", "MAP P2P-NOBODY 1"}, &session);
    close(session);
    ASSERT_EQ(answers.size(), 3u);
    // The two failures have codes of their own: "gone" is in the device file with online="0",
    // while the other id belongs to no device.
    EXPECT_EQ(answers[1], "ERR 63112");
    EXPECT_EQ(answers[2], "ERR 63101");
}

TEST_F(NetSdkDeviceTest, PlaybackAndDownloadOfARecordFile) {
    int64_t handle = LoginNvr();
    SDK_RECORD_FILE file{};
    ASSERT_TRUE(FirstRecordFile(*sdk_, handle, &file));

    // Playback from the middle of the file: frames come from there on, progress counts bytes.
    PlaybackCollector playback;
    // Here the progress callback comes before the data callback, the reverse of playbackByTime,
    // and one user pointer serves both.
    int64_t session = sdk_->playbackByFile(handle, &file, &PlaybackCollector::OnProgress, &PlaybackCollector::OnData,
                                           &playback);
    ASSERT_NE(session, 0);
    ASSERT_EQ(sdk_->playbackControl(session, 2, file.fileSize / 2), 1);
    // Frames from before the jump may be in the count, so the wait asks for ten more than that.
    // The last frame is then surely from behind the jump.
    const size_t seen = playback.frames.Count();
    ASSERT_TRUE(playback.frames.WaitFor(seen + 10));
    EXPECT_EQ(sdk_->playbackControl(session, 0, 0), 1);  // pause
    ASSERT_TRUE(playback.progress.WaitFor(1));
    EXPECT_EQ(static_cast<int32_t>(playback.progress.values.back() >> 32), file.fileSize);
    {
        std::lock_guard<std::mutex> lock(playback.frames.mutex);
        wire::KxFrameInfo last;
        const auto& frame = playback.frames.items.back();
        ASSERT_TRUE(wire::CKxFrameParser::Parse(frame.data(), frame.size(), &last));
        // A recording lasts twenty minutes, so half its bytes lie near 600 s. Bytes are not spread
        // quite evenly over time, hence the margin of 2 s before and 60 s after.
        const uint64_t middle = static_cast<uint64_t>(ToSeconds(file.start) + 600) * 1000;
        EXPECT_GE(last.timestampMs + 2000, middle);
        EXPECT_LT(last.timestampMs, middle + 60000);
    }
    EXPECT_EQ(sdk_->playbackStop(session), 1);
    EXPECT_EQ(sdk_->playbackControl(session, 1, 0), 0);  // gone

    // The whole file downloads to its size.
    char pattern[] = "/tmp/devsim-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/file.kxr";
    PlaybackCollector download;
    int64_t transfer = sdk_->downloadByFile(handle, &file, path.c_str(), &PlaybackCollector::OnProgress, &download);
    ASSERT_NE(transfer, 0);
    ASSERT_TRUE(download.progress.WaitUntil([&] { return download.Ended(); }, 60));
    EXPECT_EQ(sdk_->downloadStop(transfer), 1);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so its position is the file's size.
    EXPECT_EQ(static_cast<int64_t>(in.tellg()), static_cast<int64_t>(file.fileSize));
    std::remove(path.c_str());
    rmdir(pattern);
    sdk_->logout(handle);
}

// A download named .mp4 or .avi is that container with the recording's own times, readable by FFmpeg's
// own tools to the end; its length is the span downloaded.
TEST_F(NetSdkDeviceTest, DownloadsUnderContainerNamesAreThoseContainersOfTheSpan) {
    const struct {
        const char* device;
        const char* password;
        const char* codec;
        const char* wholeFileAs;   // a record file of twenty minutes is downloaded under this name only
    } devices[] = {{"nvr", "nvr-pass", "h264", ".mp4"}, {"cam", "cam-pass", "hevc", ".avi"}};
    // The third entry repeats AVI in capitals: the name's extension must choose the container
    // whatever its case.
    const struct {
        const char* extension;
        const char* format;
    } containers[] = {{".mp4", "mov,mp4,m4a,3gp,3g2,mj2"}, {".avi", "avi"}, {".AVI", "avi"}};
    char pattern[] = "/tmp/devsim-container-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    for (const auto& d : devices) {
        NET_SDK_DEVICEINFO info{};
        int error = 0;
        const int64_t handle = Login(d.device, d.password, &info, &error);
        ASSERT_NE(handle, 0) << d.device << " " << error;
        SDK_RECORD_FILE file{};
        ASSERT_TRUE(FirstRecordFile(*sdk_, handle, &file)) << d.device;
        SDK_TIME_COND span{};
        // Ninety seconds into the file, so the span lies well inside one recording and does not
        // start where the file does.
        const int64_t start = ToSeconds(file.start) + 90;
        span.start = LocalTime(start);
        span.end = LocalTime(start + 20);
        for (const auto& c : containers) {
            for (const bool byFile : {false, true}) {
                // Each device takes three downloads by time and one by file, the latter under a
                // single name because it is sixty times as long.
                if (byFile && std::string(c.extension) != d.wholeFileAs) continue;
                const std::string what = std::string(d.device) + (byFile ? " by file " : " by time ") + c.extension;
                const std::string path = std::string(pattern) + "/" + d.device + (byFile ? "-file" : "-time") + c.extension;
                PlaybackCollector download;
                const int64_t transfer =
                    byFile ? sdk_->downloadByFile(handle, &file, path.c_str(), &PlaybackCollector::OnProgress, &download)
                           : sdk_->downloadByTime(handle, &span, path.c_str(), 0, &PlaybackCollector::OnProgress,
                                                  &download, 0);
                ASSERT_NE(transfer, 0) << what;
                ASSERT_TRUE(download.progress.WaitUntil([&] { return download.Ended(); }, 120)) << what;
                EXPECT_EQ(sdk_->downloadStop(transfer), 1) << what;
                // The library writes under the name with ".part" added and drops that ending on
                // success, so the partial name must be gone by now.
                EXPECT_FALSE(std::ifstream(path + ".part").good()) << what << ": the partial name is left";
                const double seconds = byFile ? double(ToSeconds(file.end) - ToSeconds(file.start)) : 20.0;
                const playsdk_test::IndependentReading reading = playsdk_test::ReadWithFfmpeg(path);
                ASSERT_TRUE(reading.read) << what;
                EXPECT_EQ(reading.format, c.format) << what;
                EXPECT_EQ(reading.codec, d.codec) << what;
                // At 25 fps the span of 20 s has 500 pictures and a file of twenty minutes 30000.
                // The length may differ by one percent: 0.2 s and 12 s.
                EXPECT_EQ(reading.frames, int(seconds * 25)) << what << ": every picture";
                EXPECT_NEAR(reading.seconds, seconds, seconds / 100) << what;
                EXPECT_EQ(reading.errorLines, 0) << what;
                std::remove(path.c_str());
            }
        }
        sdk_->logout(handle);
    }
    rmdir(pattern);
}

// A channel whose recordings carry sound: its playback sends a sound block before each picture, at the
// picture's time, and its downloads keep the sound (AVI as A-law, MP4 as AAC) as long as the pictures.
TEST_F(NetSdkDeviceTest, RecordingsWithSoundPlayAndDownloadItBesideThePictures) {
    auto added = simulator_->Control(
        "add-device <Device name=\"voice\" address=\"127.0.0.40\" password=\"vo\" type=\"2\" analog=\"1\" "
        "main=\"160x120\" sub=\"160x120\" fps=\"25\" recordedSound=\"1\"/>");
    ASSERT_EQ(added.at(0).rfind("OK ", 0), 0u) << added.at(0);
    const int port = std::atoi(added[0].c_str() + 3);
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    const int64_t handle =
        sdk_->login("127.0.0.40", static_cast<uint16_t>(port), "admin", "vo", &info, 0, &error, 3000, 0, 0);
    ASSERT_NE(handle, 0) << error;
    SDK_RECORD_FILE file{};
    ASSERT_TRUE(FirstRecordFile(*sdk_, handle, &file));
    const int64_t start = ToSeconds(file.start) + 90;
    SDK_TIME_COND span{};
    span.start = LocalTime(start);
    span.end = LocalTime(start + 2);

    PlaybackCollector playback;
    const int64_t session = sdk_->playbackByTime(handle, &span, &PlaybackCollector::OnData, &playback,
                                                 &PlaybackCollector::OnProgress, &playback);
    ASSERT_NE(session, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sdk_->playbackControl(session, 3, 0), 1);
    ASSERT_TRUE(playback.progress.WaitUntil([&] { return playback.Ended(); }, 20));
    EXPECT_EQ(sdk_->playbackStop(session), 1);
    ASSERT_EQ(playback.frames.Count(), 100u) << "a sound block and a picture for each of 2 s at 25 fps";
    // Blocks alternate, sound at even places and its picture at the next odd one, so the loop
    // takes them in pairs and compares their times.
    for (size_t i = 0; i < 100; i += 2) {
        wire::KxFrameInfo sound, picture;
        const auto& a = playback.frames.items[i];
        const auto& b = playback.frames.items[i + 1];
        ASSERT_TRUE(wire::CKxFrameParser::Parse(a.data(), a.size(), &sound)) << i;
        ASSERT_TRUE(wire::CKxFrameParser::Parse(b.data(), b.size(), &picture)) << i;
        EXPECT_EQ(sound.kind, 3u) << i;
        EXPECT_EQ(sound.codec, 16u) << i;
        EXPECT_EQ(a.size(), 32u + 320u) << i << ": 40 ms of 8 kHz sound";
        EXPECT_NE(picture.kind, 3u) << i;
        EXPECT_EQ(sound.timestampMs, picture.timestampMs) << i;
    }

    // The same start with a longer span: the playback needed just two seconds, while the downloads
    // compare the lengths of sound and pictures.
    span.end = LocalTime(start + 20);
    char pattern[] = "/tmp/devsim-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const struct {
        const char* extension;
        const char* sound;
    } containers[] = {{".avi", "pcm_alaw"}, {".mp4", "aac"}};
    for (const auto& c : containers) {
        // Adds the container's name to the messages of the checks below, which do not all carry
        // text of their own.
        SCOPED_TRACE(c.extension);
        const std::string path = std::string(pattern) + "/voice" + c.extension;
        PlaybackCollector download;
        const int64_t transfer =
            sdk_->downloadByTime(handle, &span, path.c_str(), 0, &PlaybackCollector::OnProgress, &download, 0);
        ASSERT_NE(transfer, 0);
        ASSERT_TRUE(download.progress.WaitUntil([&] { return download.Ended(); }, 120));
        EXPECT_EQ(sdk_->downloadStop(transfer), 1);
        const playsdk_test::IndependentReading reading = playsdk_test::ReadWithFfmpeg(path);
        EXPECT_EQ(reading.frames, 20 * 25) << "every picture";
        EXPECT_EQ(reading.errorLines, 0);
        const playsdk_test::SoundBesidePictures sound = playsdk_test::CompareSoundWithPictures(path);
        EXPECT_EQ(sound.codec, c.sound);
        // 0.04 s is one picture at 25 fps.
        EXPECT_NEAR(sound.startOffset, 0, 0.04) << "the sound starts with the pictures";
        EXPECT_NEAR(sound.lengthOffset, 0, 0.1) << "as long as the pictures";
        std::remove(path.c_str());
    }
    rmdir(pattern);
    sdk_->logout(handle);
    // Takes the device out of the shared simulator again, so later tests find the world as the
    // device file describes it.
    EXPECT_EQ(simulator_->Control("remove-device voice").at(0), "OK");
}

TEST_F(NetSdkDeviceTest, ADownloadCutShortIsAFailureAndKeepsItsPartialName) {
    // Has to equal the number in the fault commands below, since the tests wait for progress to
    // reach exactly this position.
    constexpr uint32_t kCut = 100000;
    const struct {
        const char* what;
        const char* fault;
        bool drop;     // the connection breaks while the download holds
        bool notice;   // the library reports the failure before the stop
        const char* name;
    } cases[] = {
        {"an end before the announced total", "fault nvr cut-download 100000", false, true, "file.kxr"},
        {"a connection dropped", "fault nvr cut-download 100000 hold", true, true, "file.kxr"},
        {"a stop before the total", "fault nvr cut-download 100000 hold", false, false, "file.kxr"},
        {"an end before the total of an MP4", "fault nvr cut-download 100000", false, true, "file.mp4"},
        {"a stop before the total of an AVI", "fault nvr cut-download 100000 hold", false, false, "file.avi"},
    };
    for (const auto& c : cases) {
        int64_t handle = LoginNvr();
        SDK_RECORD_FILE file{};
        ASSERT_TRUE(FirstRecordFile(*sdk_, handle, &file));
        // A smaller file would end before the cut, and the download would simply succeed.
        ASSERT_GT(file.fileSize, static_cast<int32_t>(kCut));
        ASSERT_EQ(simulator_->Control(c.fault).at(0), "OK") << c.what;

        char pattern[] = "/tmp/devsim-cut-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string path = std::string(pattern) + "/" + c.name;
        // A .kxr file holds the received bytes as they came, so its partial size is known exactly.
        // The containers are written in their own layout, so for them the test asks only that
        // something was kept.
        const bool raw = std::string(c.name).find(".kxr") != std::string::npos;
        PlaybackCollector download;
        // Looks for a progress position. Takes no lock: it is called from predicates that hold the
        // mutex and, further down, under an explicit lock.
        const auto seen = [&](uint32_t current) {
            for (int64_t v : download.progress.values)
                if (static_cast<uint32_t>(v & 0xFFFFFFFF) == current) return true;
            return false;
        };
        const int64_t transfer =
            sdk_->downloadByFile(handle, &file, path.c_str(), &PlaybackCollector::OnProgress, &download);
        ASSERT_NE(transfer, 0) << c.what;
        // Reaching the cut means the data sent so far has arrived. Only then is the connection
        // dropped or the download stopped, so the partial size does not depend on timing.
        ASSERT_TRUE(download.progress.WaitUntil([&] { return seen(kCut); }, 20)) << c.what;
        if (c.drop) ASSERT_EQ(simulator_->Control("fault nvr drop").at(0), "OK");
        if (c.notice) EXPECT_TRUE(download.progress.WaitUntil([&] { return seen(NET_SDK_PROGRESS_FAILED); }, 30)) << c.what;
        sdk_->downloadStop(transfer);
        {
            std::lock_guard<std::mutex> lock(download.progress.mutex);
            EXPECT_FALSE(seen(NET_SDK_PROGRESS_END)) << c.what << ": reported complete";
            // Counts complete values, so the failure notice must also carry the file's total in
            // its upper half. It may come once; a stop by the caller brings none.
            EXPECT_EQ(std::count(download.progress.values.begin(), download.progress.values.end(),
                                 (int64_t{file.fileSize} << 32) | NET_SDK_PROGRESS_FAILED),
                      c.notice ? 1 : 0)
                << c.what;
        }
        EXPECT_FALSE(std::ifstream(path).good()) << c.what << ": a partial file under the final name";
        std::ifstream partial(path + ".part", std::ios::binary | std::ios::ate);
        if (raw)
            EXPECT_EQ(static_cast<int64_t>(partial.tellg()), static_cast<int64_t>(kCut)) << c.what;
        else
            EXPECT_GT(static_cast<int64_t>(partial.tellg()), 0) << c.what << ": the partial name keeps what came";
        std::remove((path + ".part").c_str());
        rmdir(pattern);
        // Otherwise the cut would also apply to the downloads of whichever test comes next.
        ASSERT_EQ(simulator_->Control("fault nvr clear").at(0), "OK");
        sdk_->logout(handle);
    }
}

// The restart command succeeds and then ends the connection, which the message callback reports.
// The old handle is still logged out before a new login shows that the device accepts connections
// again.
TEST_F(NetSdkDeviceTest, RestartEndsTheConnection) {
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    int64_t handle = Login("victim", "v", &info, &error);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(sdk_->deviceControl(handle, 0, 5000), 1);
    EXPECT_TRUE(messages_.WaitUntil([&] {
        for (int64_t v : messages_.values)
            if (v == handle) return true;
        return false;
    }));
    sdk_->logout(handle);
    // The device is back at once.
    handle = Login("victim", "v", &info, &error);
    EXPECT_NE(handle, 0);
    sdk_->logout(handle);
}

// Needs the password from the device file, so it stands before the test of account codes, which
// changes it in the shared simulator.
TEST_F(NetSdkDeviceTest, DanaleAccountListsItsDevices) {
    int code = -1;
    EXPECT_EQ(sdk_->danaLogin("dana", "wrong", &code), 0);
    EXPECT_NE(code, 0);
    ASSERT_EQ(sdk_->danaLogin("dana", "dana-pw", &code), 1);
    EXPECT_EQ(code, 0);
    std::vector<NET_SDK_DANA_DEVICE> devices(40);
    ASSERT_EQ(sdk_->danaList(devices.data(), 0, 40), 2);
    EXPECT_STREQ(devices[0].cloudId, "P2P-1");
    EXPECT_STREQ(devices[1].name, "Back");
    EXPECT_EQ(devices[1].deviceType, 1u);
    // The second argument is the place in the list to start from. Starting at 2 in a list of two
    // devices gives none, which ends a caller's paging.
    EXPECT_EQ(sdk_->danaList(devices.data(), 2, 40), 0);
}

// Tries passwords that agree with the right one up to its last character or go beyond it. A
// comparison or a buffer that cut them short would let the wrong ones in; 31 and 32 characters are
// tried separately to cover both sides of that length.
TEST_F(NetSdkDeviceTest, PasswordsAreComparedWhole) {
    const std::string full32 = "0123456789abcdef0123456789ABCDEF";
    const std::string full31 = full32.substr(0, 31);
    struct Case {
        const char* device;
        std::string password;
        int expected;   // 0 logged in, else the error
    } cases[] = {
        {"pw32", full32, 0},
        {"pw32", full32.substr(0, 31) + "X", NET_SDK_ERR_WRONG_PASSWORD},
        {"pw32", full32 + "X", NET_SDK_ERR_WRONG_PASSWORD},
        {"pw31", full31, 0},
        {"pw31", full31 + "X", NET_SDK_ERR_WRONG_PASSWORD},
    };
    for (const Case& c : cases) {
        NET_SDK_DEVICEINFO info{};
        int error = 256;
        int64_t handle = Login(c.device, c.password, &info, &error);
        // A login that succeeds counts as 0, one that fails as its error code, so a single column
        // of the table covers both.
        EXPECT_EQ(handle != 0 ? 0 : error, c.expected) << c.device << " " << c.password;
        if (handle) sdk_->logout(handle);
    }
}

// The same for account passwords at 64 characters: a changed last character, one too many and one
// too few must all be refused with code 2.
TEST_F(NetSdkDeviceTest, AccountPasswordsAreComparedWhole) {
    const std::string full64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    struct Case {
        std::string password;
        int loggedIn;
    } cases[] = {{full64, 1}, {full64.substr(0, 63) + "X", 0}, {full64 + "X", 0}, {full64.substr(0, 63), 0}};
    for (const Case& c : cases) {
        int code = -1;
        EXPECT_EQ(sdk_->danaLogin("dana64", c.password.c_str(), &code), c.loggedIn) << c.password;
        EXPECT_EQ(code, c.loggedIn ? 0 : 2) << c.password;
    }
}

// The simulator must refuse addresses that are not loopback addresses in numbers, the name
// "localhost" included.
TEST_F(NetSdkDeviceTest, DevicesListenOnLoopbackOnly) {
    for (const char* address : {"0.0.0.0", "192.168.1.10", "localhost"}) {
        auto answer = simulator_->Control(std::string("add-device <Device name=\"wide\" address=\"") + address +
                                          "\" password=\"w\" analog=\"1\" main=\"160x120\" sub=\"160x120\"/>");
        ASSERT_FALSE(answer.empty());
        EXPECT_EQ(answer[0].rfind("ERR", 0), 0u) << address << ": " << answer[0];
        // Does nothing in the expected case. If an address was accepted, it keeps the next one
        // from being refused merely because the name is taken.
        simulator_->Control("remove-device wide");
    }
}

// One request to the account service on a connection of its own; the answer's status.
int AccountRequest(int port, uint16_t type, const std::vector<uint8_t>& body) {
    // Speaks the account protocol directly, without the library, so nothing the library keeps from
    // its login goes along. A failed connection, send or receive gives -1, the same as an answer
    // too short to hold a status.
    wire::CTcpSocket socket;
    if (socket.Connect("127.0.0.1", static_cast<uint16_t>(port), 2000) != wire::CTcpSocket::kConnected) return -1;
    auto request = wire::CWireMessage::Build(type, 1, body);
    if (socket.SendAll(request.data(), request.size(), 2000) != wire::CTcpSocket::kSent) return -1;
    wire::CWireReader reader("test");
    uint8_t buffer[4096];
    wire::CWireMessage answer;
    // An answer may come in several pieces: Next gives false until a whole message has been fed.
    // The 3000 ms apply to each receive, not to the answer as a whole.
    while (!reader.Next(&answer)) {
        long got = socket.Receive(buffer, sizeof(buffer), 3000);
        if (got <= 0) return -1;
        reader.Feed(buffer, static_cast<size_t>(got));
    }
    int32_t status = -1;
    if (answer.body.size() >= 4) std::memcpy(&status, answer.body.data(), 4);
    return status;
}

TEST_F(NetSdkDeviceTest, AccountCodesAreCheckedAndDeviceEditsNeedTheirLogin) {
    // A password reset takes the code the service sent, once.
    ASSERT_EQ(sdk_->forgetPassword("dana"), 0);
    // A wrong code must leave the password as it is. The right one, read over the control socket,
    // works once; its second use gets the same refusal.
    EXPECT_EQ(sdk_->forgetPasswordCheck("dana", "000000", "taken-over"), 5);
    auto code = simulator_->Control("code dana");
    ASSERT_EQ(code[0].rfind("OK ", 0), 0u) << code[0];
    EXPECT_EQ(sdk_->forgetPasswordCheck("dana", code[0].substr(3).c_str(), "dana-pw2"), 0);
    EXPECT_EQ(sdk_->forgetPasswordCheck("dana", code[0].substr(3).c_str(), "again"), 5);
    int status = -1;
    EXPECT_EQ(sdk_->danaLogin("dana", "dana-pw", &status), 0);
    ASSERT_EQ(sdk_->danaLogin("dana", "dana-pw2", &status), 1);
    // So does a registration.
    ASSERT_EQ(sdk_->registerAccount("newcomer"), 0);
    EXPECT_EQ(sdk_->registerCheck("newcomer", "123456", "pw"), 5);
    code = simulator_->Control("code newcomer");
    ASSERT_EQ(code[0].rfind("OK ", 0), 0u);
    EXPECT_EQ(sdk_->registerCheck("newcomer", code[0].substr(3).c_str(), "pw"), 0);
    // This login also replaces "dana" as the library's current account, so the device added
    // further down goes to the newcomer's list.
    EXPECT_EQ(sdk_->danaLogin("newcomer", "pw", &status), 1);
    // Another client that never logged in cannot edit the devices of whoever did.
    wire::CByteWriter body;
    body.U32(wire::kActionAddDevice).Field("", wire::kCloudSessionField);
    body.Text("P2P-EVIL", wire::kCloudActionText).Text("Evil", wire::kCloudActionText).Text("", wire::kCloudActionText);
    body.U32(0);
    // Sent on a connection of its own while the library is logged in: one client's login must not
    // open the account to another.
    EXPECT_EQ(AccountRequest(simulator_->AccountPort(), wire::kCloudAction, body.Data()), 6);
    // The logged-in client can.
    EXPECT_EQ(sdk_->addCloudDevice("P2P-NEW", "New"), 0);
    std::vector<NET_SDK_DANA_DEVICE> devices(40);
    // One device in the list shows two things: the library's own request was carried out and the
    // refused one left nothing behind.
    ASSERT_EQ(sdk_->danaList(devices.data(), 0, 40), 1);
    EXPECT_STREQ(devices[0].cloudId, "P2P-NEW");
    ASSERT_EQ(sdk_->danaLogin("dana", "dana-pw2", &status), 1);
    // The other account still has its two devices, so the edit stayed within the account that was
    // logged in.
    EXPECT_EQ(sdk_->danaList(devices.data(), 0, 40), 2);
}

}  // namespace
