// The network library and the simulator pushed as a large site pushes them: a device that stops
// reading, a slow consumer among many streams, bursts of logins and connections under the
// open-file limit, and a client that asks for more than it reads.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/CDevSimProcess.h"
#include "support/CNetSdkBinding.h"
#include "wire/CByteWriter.h"
#include "wire/CKxFrameParser.h"
#include "wire/CTcpSocket.h"
#include "wire/CWireMessage.h"
#include "wire/CWireReader.h"
#include "wire/WireProtocol.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t ElapsedMs(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Wall clock, not the steady one: the result is compared with the time stamps that arrive inside
// frames from another process, and a steady clock has no meaning outside its own machine's uptime.
uint64_t WallClockMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

// A field of /proc/<pid>/status in kB ("VmRSS", "VmSize").
long StatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The colon is part of the match, so a field whose name merely begins the same is passed over.
    // atol skips the blanks before the number and stops at the unit: "VmRSS:   5120 kB" gives
    // 5120. A process that is gone, or a field that is absent, gives -1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// A raw connection to a device: one socket, the wire format by hand.
class RawClient {
public:
    // `wait` false: a connection the device's backlog has no room for is given up after a moment.
    RawClient(const std::string& address, int port, bool wait = true) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!wait) {
            // 200000 microseconds, so 200 ms. On Linux the send timeout bounds connect() as well;
            // without it a connection that finds the backlog full would retry for a long time, and
            // the tests open up to 1100 in a row.
            timeval bound{0, 200000};
            setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &target.sin_addr);
        // A failed connect leaves the socket open and only clears the flag; the descriptor stays
        // with the object until its destructor closes it.
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0;
    }
    ~RawClient() { close(fd_); }
    bool Connected() const { return connected_; }
    bool Send(uint16_t type, uint32_t sequence, const std::vector<uint8_t>& body) {
        auto message = wire::CWireMessage::Build(type, sequence, body);
        // The write blocks, and a message that goes out only in part counts as a failure, since
        // the rest is not sent again.
        return write(fd_, message.data(), message.size()) == static_cast<ssize_t>(message.size());
    }
    // The next whole message within `timeoutMs`.
    bool Next(wire::CWireMessage* message, int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        uint8_t buffer[65536];
        // One read can bring several messages, so what the reader already holds is tried before
        // waiting on the socket.
        bool found = reader_.Next(message);
        while (!found && Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Waits in slices of 100 ms, so the deadline is overrun by about one slice at most. A
            // timeout and an interrupted poll both just go round again.
            if (poll(&p, 1, 100) <= 0) continue;
            ssize_t got = read(fd_, buffer, sizeof(buffer));
            // End of stream or a read error: no further bytes will come, so waiting for the
            // deadline is pointless.
            if (got <= 0) break;
            reader_.Feed(buffer, static_cast<size_t>(got));
            found = reader_.Next(message);
        }
        return found;
    }
    bool Login(const std::string& user, const std::string& password) {
        wire::CByteWriter body;
        body.Text(user, wire::kTextField).Text(password, wire::kTextField);
        wire::CWireMessage answer;
        // Takes the next message as the answer without looking at its type, so this has to be the
        // first exchange on the connection.
        if (!Send(wire::kLogin, 1, body.Data()) || !Next(&answer, 5000)) return false;
        // The status is the first four bytes of the answer's body. It starts at -1 so that a body
        // too short to hold one counts as a refusal; only 0 is success.
        int32_t status = -1;
        if (answer.body.size() >= 4) std::memcpy(&status, answer.body.data(), 4);
        return status == 0;
    }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    wire::CWireReader reader_{"test"};
};

// Counts the entries of /proc/<pid>/fd from outside, which works even when the process has no
// descriptor left to answer a question with. Gives -1 when the directory cannot be opened.
int OpenDescriptors(pid_t pid) {
    DIR* directory = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!directory) return -1;
    int count = 0;
    while (readdir(directory)) ++count;
    closedir(directory);
    // readdir also returns "." and "..", which are not descriptors.
    return count - 2;
}

// Splits at blanks, taking a run of them as one. A blank line gives an empty vector, so a caller
// that takes element 0 must know the line has a word.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// "connections=<n>" of the control socket's stats line of a device.
int Connections(const CDevSimProcess& simulator, const std::string& device) {
    // Only the first line of the answer is searched, and 12 is the length of "connections=": the
    // word "connections=17" gives 17. Without such a word the result is -1, which no wait for 0
    // mistakes for an idle device.
    for (const auto& word : Words(simulator.Control("stats " + device)[0]))
        if (word.rfind("connections=", 0) == 0) return std::atoi(word.c_str() + 12);
    return -1;
}

// The condition is tried before the clock is looked at, so it runs at least once. Its own duration
// is not cut short: a condition that logs in with a 2000 ms bound can overrun the timeout by about
// that much.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// One loaded library serves the whole suite. Its message callback records login handles in a
// static list under a mutex, and the tests wait on that list to learn that a connection was lost.
class NetSdkLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        sdk_ = new CNetSdkBinding();
        ASSERT_TRUE(sdk_->Load(&error)) << error;
        // Registered once, before any login, so that no loss can come ahead of the callback.
        ASSERT_GT(sdk_->setMessageCallback(&OnMessage, nullptr), 0);
    }
    static void TearDownTestSuite() {
        // Both checks matter when loading failed: the suite is torn down even then, and the
        // function may not have been bound.
        if (sdk_ && sdk_->release) sdk_->release();
    }
    static void OnMessage(int64_t login, int64_t, uint32_t, void*) {
        std::lock_guard<std::mutex> lock(lostMutex_);
        // The kind of message is not looked at: whatever is reported for a login puts it on the
        // list. Entries stay for the whole suite.
        lost_.push_back(login);
        lostChanged_.notify_all();
    }
    static bool WaitForLost(int64_t login, int timeoutMs) {
        std::unique_lock<std::mutex> lock(lostMutex_);
        // The predicate is tested before sleeping, so a loss reported before the wait began is
        // found at once.
        return lostChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return std::find(lost_.begin(), lost_.end(), login) != lost_.end();
        });
    }
    // Logs in as "admin" at the address and port the simulator gives for the device. Handle 0
    // means failure; `error`, when given, receives the library's code in either case.
    int64_t Login(const CDevSimProcess& simulator, const std::string& device, const std::string& password,
                  uint32_t waitMs = 3000, int* error = nullptr) {
        auto found = simulator.Find(device);
        NET_SDK_DEVICEINFO info{};
        int code = 0;
        int64_t handle = sdk_->login(found.address.c_str(), static_cast<uint16_t>(found.port), "admin",
                                     password.c_str(), &info, 0, &code, waitMs, 0, 0);
        if (error) *error = code;
        return handle;
    }

    static CNetSdkBinding* sdk_;
    static std::mutex lostMutex_;
    static std::condition_variable lostChanged_;
    static std::vector<int64_t> lost_;
};

CNetSdkBinding* NetSdkLoadTest::sdk_ = nullptr;
std::mutex NetSdkLoadTest::lostMutex_;
std::condition_variable NetSdkLoadTest::lostChanged_;
std::vector<int64_t> NetSdkLoadTest::lost_;

// A device that answers the login, then never reads again, while it goes on sending (so that
// only what it does not take shows that it is gone).
class DeafDevice {
public:
    DeafDevice() {
        // Port 0 lets the kernel choose a free one. Listening starts before the thread does, so
        // the port is known when the constructor returns and a client may connect before Accept is
        // reached.
        listenFd_ = wire::CTcpSocket::Listen("127.0.0.1", 0, &port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~DeafDevice() {
        // The order counts: the flag ends the loops, the join waits until Run no longer uses the
        // listening socket, and only then is it closed. If no client ever came, the join can last
        // as long as Accept's 5 s.
        stop_ = true;
        thread_.join();
        close(listenFd_);
    }
    uint16_t Port() const { return port_; }

private:
    void Run() {
        int fd = wire::CTcpSocket::Accept(listenFd_, 5000);
        if (fd < 0) return;
        int small = 4096;
        // A small receive buffer means the kernel takes little on the device's behalf, so the
        // client's writes back up soon.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        wire::CTcpSocket socket(fd);
        wire::CWireReader reader("deaf device");
        wire::CWireMessage login;
        uint8_t buffer[4096];
        while (!stop_ && !reader.Next(&login)) {
            long got = socket.Receive(buffer, sizeof(buffer), 100);
            // 0 and -1 end the device. Other negative results go round again, which lets `stop_`
            // be seen about every 100 ms.
            if (got == 0 || got == -1) return;
            if (got > 0) reader.Feed(buffer, static_cast<size_t>(got));
        }
        // The login succeeds with status 0 and a device description of zero bytes; the tests using
        // this device need only the handle.
        std::vector<uint8_t> info(sizeof(NET_SDK_DEVICEINFO), 0);
        auto answer = wire::CWireMessage::BuildAnswer(login.type, login.sequence, 0, info.data(), info.size());
        (void)!send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        auto beat = wire::CWireMessage::BuildAnswer(wire::kKeepAlive, 0, 0, nullptr, 0);
        // From here on nothing is received. MSG_DONTWAIT keeps a full socket from holding the
        // loop, so `stop_` is seen within about 300 ms, and MSG_NOSIGNAL keeps a connection closed
        // by the client from killing the test process with SIGPIPE.
        while (!stop_) {
            (void)!send(fd, beat.data(), beat.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs `call` on a thread of its own; its time in ms, or -1 when it has not returned in `limitMs`
// (the thread is then left behind: the fault under test holds it).
int64_t TimedCall(int limitMs, std::function<void()> call) {
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    // Shared by both sides because either may finish last: after a timeout the caller leaves while
    // the detached thread still needs the mutex and the flag.
    auto state = std::make_shared<State>();
    const auto started = Clock::now();
    std::thread([state, call] {
        call();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(state->mutex);
    // The flag is tested first, so a call that finished before the wait began is not missed, and a
    // spurious wake-up does not count as the end.
    if (!state->done.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return state->finished; })) return -1;
    return ElapsedMs(started);
}

// Each write is given 1000 ms and may take 1500, which leaves 500 ms for scheduling. The device
// never acknowledges one, so no write may report success. Afterwards the loss must be reported and
// the logout must still be quick.
TEST_F(NetSdkLoadTest, DeviceThatStopsReadingHoldsNoCall) {
    auto device = std::make_shared<DeafDevice>();
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    int64_t handle = sdk_->login("127.0.0.1", device->Port(), "admin", "x", &info, 0, &error, 3000, 0, 0);
    ASSERT_NE(handle, 0) << error;
    const auto stalled = Clock::now();
    // 1048576 bytes, 256 times the receive buffer the device asks for, so a few records are enough
    // to fill both sockets.
    std::vector<uint8_t> record(1u << 20, 0x5A);
    for (int i = 0; i < 8; ++i) {
        int result = 1;
        int64_t took = TimedCall(5000, [&, handle] {
            result = sdk_->configWrite(handle, 51, -1, record.data(), static_cast<int>(record.size()), 1000);
        });
        ASSERT_GE(took, 0) << "write " << i << " never returned";
        EXPECT_LE(took, 1500) << "write " << i;
        EXPECT_LE(result, 0);
    }
    // The bound of 23 s runs from the moment the device went deaf, not from here: if the eight
    // writes took 8 s together, 15 s remain.
    EXPECT_TRUE(WaitForLost(handle, 20000 + 3000 - static_cast<int>(ElapsedMs(stalled))))
        << "the lost connection was not reported";
    int64_t took = TimedCall(5000, [handle] { sdk_->logout(handle); });
    ASSERT_GE(took, 0) << "logout never returned";
    EXPECT_LE(took, 1500);
}

// Unlike the test above, this one does not wait for the loss to be reported, so the logout meets a
// connection with full buffers that may still count as alive.
TEST_F(NetSdkLoadTest, LogoutFromADeafDeviceIsPrompt) {
    auto device = std::make_shared<DeafDevice>();
    NET_SDK_DEVICEINFO info{};
    int error = 0;
    int64_t handle = sdk_->login("127.0.0.1", device->Port(), "admin", "x", &info, 0, &error, 3000, 0, 0);
    ASSERT_NE(handle, 0) << error;
    // Fill what the sockets hold without waiting for the writes (each gives up at once).
    std::vector<uint8_t> record(1u << 20, 0x5A);
    for (int i = 0; i < 6; ++i)
        ASSERT_GE(TimedCall(5000, [&, handle] {
                      sdk_->configWrite(handle, 51, -1, record.data(), static_cast<int>(record.size()), 1);
                  }),
                  0)
            << "write " << i << " never returned";
    int64_t took = TimedCall(5000, [handle] { sdk_->logout(handle); });
    ASSERT_GE(took, 0) << "logout never returned";
    EXPECT_LE(took, 1500);
}

// Frames of one stream as its consumer saw them.
struct StreamWatch {
    // Atomic because the test changes it while callbacks are reading it.
    std::atomic<int> delayMs{0};
    std::mutex mutex;
    int64_t worstLateMs = 0;
    // Zero switches the lateness check off, as it does for `staleBefore` below, so frames from the
    // start-up phase do not count.
    uint64_t measureFrom = 0;          // wall clock; lateness counts from here
    uint64_t staleBefore = 0;          // frames stamped before this, seen after it
    uint64_t stale = 0;
    uint64_t lastVideoStamp = 0;
    int keyAfterGap = 0, gaps = 0;

    // `user` is the watch given at registration, so the watch must live until the callback has
    // been removed.
    static int OnFrame(int64_t, const NET_SDK_FRAME* frame, void* user) {
        static_cast<StreamWatch*>(user)->See(frame);
        return 1;
    }
    void See(const NET_SDK_FRAME* frame) {
        wire::KxFrameInfo info;
        // Frames that do not parse, and those of kind 3, are left out of the tallies and of the
        // delay too.
        if (!wire::CKxFrameParser::Parse(frame->data, frame->length, &info) || info.kind == 3) return;
        const uint64_t now = WallClockMs();
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The cast to a signed number keeps a frame stamped slightly ahead of this clock from
            // showing up as an enormous lateness.
            if (measureFrom && info.timestampMs >= measureFrom)
                worstLateMs = std::max<int64_t>(worstLateMs, static_cast<int64_t>(now - info.timestampMs));
            // With the mark at 10000, a frame stamped 9000 and seen at 10150 is stale: it was
            // waiting somewhere when the consumer sped up.
            if (staleBefore && now >= staleBefore && info.timestampMs < staleBefore) ++stale;
            // A stream that lost frames goes on at a key frame, so that it still decodes.
            if (lastVideoStamp && info.timestampMs > lastVideoStamp + 200) {
                // At the 25 frames a second the test asks for, stamps are 40 ms apart. A step from
                // 1000 to 1240 means five frames are missing; a step of exactly 200 is still
                // tolerated.
                ++gaps;
                if (info.kind == 1) ++keyAfterGap;
            }
            lastVideoStamp = info.timestampMs;
        }
        // Sleeps inside the callback, as a slow consumer would, but after the mutex has been
        // released.
        int delay = delayMs.load();
        if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
};

TEST_F(NetSdkLoadTest, OneSlowStreamAmongSixtyFourDelaysNoOther) {
    CDevSimProcess simulator;
    std::string error;
    ASSERT_TRUE(simulator.Start(R"(<DevSim><Device name="nvr64" address="127.0.0.51" password="p" type="1"
        analog="0" digital="64" main="160x120" sub="160x120" fps="25"/></DevSim>)",
                                &error))
        << error;
    int64_t handle = Login(simulator, "nvr64", "p");
    ASSERT_NE(handle, 0);
    std::vector<std::unique_ptr<StreamWatch>> watches;
    std::vector<int64_t> streams;
    for (uint32_t c = 0; c < 64; ++c) {
        watches.push_back(std::make_unique<StreamWatch>());
        NET_SDK_STREAM_REQUEST request{c, 1, 0, 0};
        int64_t stream = sdk_->streamOpen(handle, &request, 5000);
        ASSERT_NE(stream, 0) << c;
        ASSERT_EQ(sdk_->setDataCallback(stream, &StreamWatch::OnFrame, watches.back().get()), 1);
        streams.push_back(stream);
    }
    watches[0]->delayMs = 200;  // five times slower than its frames come
    // A second for the 64 streams to settle, so that the burst of opening them is not measured as
    // lateness.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const uint64_t measureFrom = WallClockMs();
    for (auto& watch : watches) watch->measureFrom = measureFrom;
    // Long enough to overrun the slow stream's queue: in 7 s about 175 frames come and 35 are
    // consumed, so some 140 are left over for a bound of 64.
    std::this_thread::sleep_for(std::chrono::seconds(7));
    // The slow consumer catches up: what it gets that is older than this moment was queued.
    watches[0]->staleBefore = WallClockMs();
    watches[0]->delayMs = 0;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (size_t i = 0; i < streams.size(); ++i) {
        // The callbacks go before the streams and the login, and before the tallies are read and
        // the watches destroyed.
        sdk_->removeDataCallback(streams[i], &StreamWatch::OnFrame, watches[i].get());
        sdk_->streamClose(streams[i]);
    }
    sdk_->logout(handle);
    for (size_t c = 1; c < watches.size(); ++c) EXPECT_LT(watches[c]->worstLateMs, 1000) << "channel " << c;
    // Queued for the slow one: at most its bound (64 frames) and what was on the way.
    EXPECT_LE(watches[0]->stale, 80u);
    // Shows that the queue really did overflow. Without a gap the next check would compare 0 with
    // 0 and prove nothing.
    EXPECT_GT(watches[0]->gaps, 0);
    EXPECT_EQ(watches[0]->keyAfterGap, watches[0]->gaps);
}

const char* kSmallWorld = R"(<DevSim>
  <Device name="cam" address="127.0.0.52" password="p" type="2" analog="1" main="160x120" sub="160x120"/>
</DevSim>)";

// 1500 logins in turn against a limit of 1024 descriptors: if the simulator kept even one open per
// finished login, it would run out before the end.
TEST_F(NetSdkLoadTest, BackToBackLoginsUnderTheOpenFileLimit) {
    CDevSimProcess simulator;
    simulator.SetLimit(RLIMIT_NOFILE, 1024, 1024);
    std::string error;
    ASSERT_TRUE(simulator.Start(kSmallWorld, &error)) << error;
    int failed = 0, firstFailed = 0;
    // Gives up after five failures, since each may take the full 3 s.
    for (int i = 1; i <= 1500 && failed < 5; ++i) {
        int code = 0;
        int64_t handle = Login(simulator, "cam", "p", 3000, &code);
        if (!handle) {
            if (!failed++) firstFailed = i;
            continue;
        }
        sdk_->logout(handle);
    }
    EXPECT_EQ(failed, 0) << "first failed login: " << firstFailed;
}

TEST_F(NetSdkLoadTest, DeviceAcceptsAgainOnceDescriptorsAreFree) {
    CDevSimProcess simulator;
    simulator.SetLimit(RLIMIT_NOFILE, 1024, 1024);
    std::string error;
    ASSERT_TRUE(simulator.Start(kSmallWorld, &error)) << error;
    auto cam = simulator.Find("cam");
    {
        // More connections than the simulator has descriptors.
        std::vector<std::unique_ptr<RawClient>> clients;
        // Once the simulator can accept no more, its backlog fills, and further connections are
        // given up after 200 ms each instead of blocking the loop.
        for (int i = 0; i < 1100; ++i) clients.push_back(std::make_unique<RawClient>(cam.address, cam.port, false));
        // (The control socket has no descriptor either now: its descriptors tell.)
        EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors(simulator.Pid()) >= 1020; }, 10000))
            << OpenDescriptors(simulator.Pid()) << " descriptors open";
        // Holds the simulator at its limit for a while, so that it has to live with the shortage
        // and not merely pass through it. The end of the block then closes the clients.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    int64_t handle = 0;
    // Retried because the descriptors come back only as the simulator notices the closed
    // connections.
    WaitUntil([&] { return (handle = Login(simulator, "cam", "p", 2000)) != 0; }, 10000);
    EXPECT_NE(handle, 0) << "the device stopped accepting";
    if (handle) sdk_->logout(handle);
}

TEST_F(NetSdkLoadTest, SimulatorTakesItsWholeOpenFileLimit) {
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max <= 1024) GTEST_SKIP() << "the hard limit is 1024 already";
    CDevSimProcess simulator;
    // The soft limit starts at 1024 with the hard one above it, so the final value can be reached
    // only if the simulator raises its own soft limit. With equal limits there would be nothing to
    // see, hence the skip.
    simulator.SetLimit(RLIMIT_NOFILE, 1024, own.rlim_max);
    std::string error;
    ASSERT_TRUE(simulator.Start(kSmallWorld, &error)) << error;
    std::ifstream limits("/proc/" + std::to_string(simulator.Pid()) + "/limits");
    std::string soft;
    // "Max open files" is 14 characters long; the first word after it is the soft limit, the
    // second the hard one.
    for (std::string line; std::getline(limits, line);)
        if (line.rfind("Max open files", 0) == 0) soft = Words(line.substr(14))[0];
    EXPECT_EQ(soft, std::to_string(own.rlim_max));
}

TEST_F(NetSdkLoadTest, DeviceCapsItsConnectionsAndDropsIdleOnes) {
    CDevSimProcess simulator;
    std::string error;
    ASSERT_TRUE(simulator.Start(kSmallWorld, &error)) << error;
    auto cam = simulator.Find("cam");
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 1100; ++i) clients.push_back(std::make_unique<RawClient>(cam.address, cam.port, false));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Of 1100 attempts at most 1024 may be held at once.
    EXPECT_LE(Connections(simulator, "cam"), 1024);
    // None of them logs in: each is dropped after the login bound.
    EXPECT_TRUE(WaitUntil([&] { return Connections(simulator, "cam") == 0; }, 15000));
    // Cleared only after the count has reached 0, so it was the device that ended the connections
    // and not the clients. The login that follows shows that the places are free again.
    clients.clear();
    int64_t handle = Login(simulator, "cam", "p");
    EXPECT_NE(handle, 0);
    if (handle) sdk_->logout(handle);
}

TEST_F(NetSdkLoadTest, SimulatorRefusesAConnectionItHasNoThreadFor) {
    CDevSimProcess simulator;
    std::string error;
    // Room for a few connection threads above what the simulator needs to start.
    ASSERT_TRUE(simulator.Start(kSmallWorld, &error)) << error;
    // A first run without a limit measures the address space the simulator needs; the second run
    // gets that plus 200 MiB. For 300000 kB the limit is 504800 kB, or 516915200 bytes.
    const long sizeKb = StatusKb(simulator.Pid(), "VmSize");
    simulator.Stop();
    ASSERT_GT(sizeKb, 0);
    const unsigned long bytes = static_cast<unsigned long>(sizeKb + 200 * 1024) * 1024ul;
    // glibc otherwise reserves address space for further malloc arenas as threads appear, which
    // would eat into the margin. The simulator inherits the variable.
    setenv("MALLOC_ARENA_MAX", "1", 1);
    simulator.SetLimit(RLIMIT_AS, bytes, bytes);
    // The result is kept and checked only after unsetenv, because a failing ASSERT returns at once
    // and would leave the variable set for later tests.
    const bool started = simulator.Start(kSmallWorld, &error);
    unsetenv("MALLOC_ARENA_MAX");
    ASSERT_TRUE(started) << error;
    auto cam = simulator.Find("cam");
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 60; ++i) clients.push_back(std::make_unique<RawClient>(cam.address, cam.port, false));
    // The check below relies on the simulator being a child of this process: waitpid with WNOHANG
    // gives 0 while it runs and its pid once it has ended.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // (Its control socket has no thread to answer with either.)
    EXPECT_EQ(waitpid(simulator.Pid(), nullptr, WNOHANG), 0) << "the simulator went down";
    clients.clear();
    int64_t handle = 0;
    WaitUntil([&] { return (handle = Login(simulator, "cam", "p", 2000)) != 0; }, 10000);
    EXPECT_NE(handle, 0);
    if (handle) sdk_->logout(handle);
}

TEST_F(NetSdkLoadTest, ClientThatAsksMoreThanItReadsIsBoundedAndDropped) {
    CDevSimProcess simulator;
    std::string error;
    ASSERT_TRUE(simulator.Start(kSmallWorld, &error)) << error;
    auto cam = simulator.Find("cam");
    // Taken before the client connects, so the growth covers all that is held for it.
    const long before = StatusKb(simulator.Pid(), "VmRSS");
    RawClient client(cam.address, cam.port);
    ASSERT_TRUE(client.Login("admin", "p"));
    // 200 reads of the largest record (921364 bytes each), none of the answers read.
    for (uint32_t i = 0; i < 200; ++i) {
        wire::CByteWriter body;
        body.I32(1).I32(-1).U32(0);
        // The result is not checked, since the device may drop the client while requests are still
        // going out. Sequences run from 100 to 299, apart from the login's 1.
        client.Send(wire::kConfigRead, 100 + i, body.Data());
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long grown = StatusKb(simulator.Pid(), "VmRSS") - before;
    // The answers together come to 184272800 bytes, about 176 MiB, so a simulator that queued them
    // all would go far beyond these 64 MiB. The client stays open and unread during the wait that
    // follows, so only the device can end the connection.
    EXPECT_LT(grown, 64 * 1024) << "kB held for one client";
    EXPECT_TRUE(WaitUntil([&] { return Connections(simulator, "cam") == 0; }, 20000)) << "the client was not dropped";
}

}  // namespace
