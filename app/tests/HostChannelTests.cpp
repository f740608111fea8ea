// The host control channel over a real local socket, with a stand-in main window, and the host's
// device hand-over into a real data store.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRect>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include <QDir>
#include <QLocalServer>

#include "store/CHostDeviceCommands.h"
#include "app/CHostMainWindow.h"
#include "app/CHostMessageSplitter.h"
#include "app/CStrictJson.h"
#include "app/IPCServer.h"
#include "store/tests/OrgStoreFixture.h"

namespace {

// Records what the channel asked of it; devices go into the data store like the main window's.
class FakeMainWindow : public CHostMainWindow {
public:
    void AttachToBrowser(quint64 window) override { calls << QStringLiteral("attach %1").arg(window); }
    void ShowBrowser() override { calls << "show"; }
    void MoveBrowser(const QRect& r) override
    {
        calls << QStringLiteral("move %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    void HideMainWindow() override { calls << "hide"; }
    void TabOpen(int tab) override { calls << QStringLiteral("tab %1").arg(tab); }
    int AddHostDevice(DEVICE_INFO& device) override
    {
        // The device is recorded before the refusal is looked at, so added also lists refused
        // devices.
        added << device;
        // The refusal holds for one call and then clears itself, so the following device gets
        // through.
        if (refuseNext) {
            refuseNext = false;
            return -1;
        }
        // The store answers with a positive id on success, which becomes the 0 or -1 of the
        // window's interface. Devices added with false stay out of data.xml, as the test of the
        // next start checks.
        return COrgDataStore::GetInstance()->AddDevice(&device, false) > 0 ? 0 : -1;
    }
    int UpdateDevice(DEVICE_INFO& device) override
    {
        updated << device;
        return COrgDataStore::GetInstance()->ModifyDevice(device.ID, &device);
    }
    void DelDevice(DEVICE_INFO& device) override
    {
        deleted << device.ID;
        COrgDataStore::GetInstance()->DeleteDevice(device.ID);
    }
    void LoginDevice(int id) override { loggedIn << id; }
    // Each call adds one list, so the length of handOvers tells how often the channel reported and
    // not how many devices there were.
    void HandOverTaken(const QList<int>& ids) override { handOvers << ids; }
    void StopLocalRecordings() override {}
    void EndBackupProgram() override {}

    // Window commands are kept as text in the order they came, so one comparison checks the
    // commands, their numbers and their order.
    QStringList calls;
    QList<DEVICE_INFO> added;
    QList<DEVICE_INFO> updated;
    QList<int> deleted;
    QList<QList<int>> handOvers;
    QList<int> loggedIn;
    bool refuseNext = false;
};

// Short: the socket path must fit its 108 bytes, whatever folder the user's sockets lie in.
QString UniqueName(const char* what)
{
    // The process id keeps test programs running at the same time apart. It also separates a death
    // test's child process from its parent, as both set up the same test. The name of the test
    // goes in as a hash in hexadecimal, which stays short however long the name is.
    return QStringLiteral("ipc-%1-%2-").arg(qHash(QByteArray(what)), 0, 16).arg(QCoreApplication::applicationPid());
}

// Both ends of the socket live in this one thread, so the channel handles nothing unless the event
// loop runs. A plain sleep would leave connections and messages waiting.
void Spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The host's end: connects, writes raw bytes, reads the client's replies.
class Host {
public:
    // Waits at most two seconds for the connection and does not report a failure itself. A test
    // that depends on the outcome asks Connected().
    explicit Host(const QString& name)
    {
        m_socket.connectToServer(IPCServer::SocketPath(name));
        m_socket.waitForConnected(2000);
        Spin(50);   // the server takes the connection
    }
    bool Connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    // When this returns, the channel has had 50 ms to take the bytes and act on them, so tests can
    // check the window right after it. Two calls also reach the channel as separate reads.
    void Write(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
        Spin(50);
    }
    // Everything the client sent within `ms`.
    QByteArray Read(int ms = 300)
    {
        // The full time is waited out even after a reply has come, so that a second, unwanted
        // reply would show up in the comparison.
        QElapsedTimer timer;
        timer.start();
        QByteArray text;
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            text += m_socket.readAll();
        }
        return text;
    }

private:
    QLocalSocket m_socket;
};

// Runs a listening channel, a recording main window and a real data store together. The store
// comes up first, since the window writes devices into it.
class ChannelTest : public OrgStoreFixture {
protected:
    void SetUp() override
    {
        OrgStoreFixture::SetUp();
        name = UniqueName(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The device commands are installed before the channel listens, so no connection can find
        // them missing.
        CHostDeviceCommands::Install();
        ASSERT_TRUE(channel.Listen(name));
        CHostMainWindow::Set(&window);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the store goes down and the window is destroyed, so
        // no late command reaches either of them.
        CHostMainWindow::Set(nullptr);
        OrgStoreFixture::TearDown();
    }

    FakeMainWindow window;
    IPCServer channel;
    QString name;
};

// Written without the separator, so that it serves both as the message, with ";" added, and as the
// exact reply expected.
const QByteArray kHeartbeat = R"({"type":"heartbeat"})";

}  // namespace

// Messages end with ";", and a piece without one is held until more arrives. A piece that is
// already a whole object is handed out at once, so a host that sends no separator is still
// answered. In "a;;b" the empty middle piece counts as a message, while "b" is still waiting.
TEST(HostMessageSplitter, PutsMessagesTogetherAndDropsOverLongOnes)
{
    // One byte over the limit, the smallest length that has to be dropped.
    const QByteArray overLong(CHostMessageSplitter::kMaxMessageBytes + 1, 'x');
    struct Case {
        const char* what;
        // Each entry stands for one read from the socket, and the same splitter takes them all in
        // order.
        QList<QByteArray> reads;
        QList<QByteArray> expected;
        // An over-long message counts once, even when its rest arrives in a later read. That rest
        // is skipped up to the next separator, so "tail" does not come out as a message of its
        // own.
        int dropped;
    } cases[] = {
        {"two in one read, empty last piece", {kHeartbeat + ";" + R"({"type":"VAD_Show"})" + ";"},
         {kHeartbeat, R"({"type":"VAD_Show"})"}, 0},
        {"split over two reads", {R"({"type":"hea)", R"(rtbeat"};)"}, {kHeartbeat}, 0},
        {"split over three reads", {"{", R"("type":)", R"("heartbeat"};)"}, {kHeartbeat}, 0},
        {"lone object without separator", {kHeartbeat}, {kHeartbeat}, 0},
        {"empty pieces kept", {"a;;b"}, {"a", ""}, 0},
        {"over-long in one read", {overLong + ";" + kHeartbeat + ";"}, {kHeartbeat}, 1},
        {"over-long over reads, its tail skipped", {overLong, "tail;" + kHeartbeat + ";"}, {kHeartbeat}, 1},
    };
    for (const Case& c : cases) {
        CHostMessageSplitter splitter;
        QList<QByteArray> got;
        for (const QByteArray& read : c.reads)
            got += splitter.Take(read);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(splitter.DroppedCount(), c.dropped) << c.what;
    }
}

// The limit is 10000 ms and must be exceeded: from 100 to 10100 is still in time, 10101 is not.
// Unsigned subtraction carries the count across the wrap: 0x00001000 - 0xFFFFF000 is 0x2000, or
// 8192 ms, and ending at 0x00002000 gives 12288 ms, which is too long.
TEST(HostWatchdog, SilenceCountsAcrossTheTickWrap)
{
    struct Case {
        uint32_t last, now;
        bool silent;
    } cases[] = {
        {100, 10100, false}, {100, 10101, true}, {0xFFFFF000u, 0x00001000u, false},
        {0xFFFFF000u, 0x00002000u, true}, {5000, 5000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IPCServer::HostSilentTooLong(c.last, c.now), c.silent) << c.last << " " << c.now;
}

// A connection may stay silent for exactly the limit and is closed one millisecond later. Accepted
// at 0xFFFFFF00, it has waited exactly the limit when the clock shows limit - 0x100, because 0x100
// ms passed before the wrap. One that has spoken is not closed by this rule, however long ago it
// was accepted.
TEST(HostConnections, OnlyAConnectionThatNeverSpokeIsClosedForSilence)
{
    const uint32_t limit = IPCServer::kFirstCommandMs;
    struct Case {
        bool spoke;
        uint32_t accepted, now;
        bool closed;
    } cases[] = {
        {false, 1000, 1000 + limit, false}, {false, 1000, 1001 + limit, true},
        {false, 0xFFFFFF00u, limit - 0x100, false}, {false, 0xFFFFFF00u, limit + 0x100, true},
        {true, 1000, 1001 + limit, false}, {true, 0, 0x7FFFFFFFu, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IPCServer::NeverSpokeInTime(c.spoke, c.accepted, c.now), c.closed) << c.spoke << " " << c.accepted << " " << c.now;
}

TEST_F(ChannelTest, OnlyTheSameUserCanReachTheSocket)
{
    const QFileInfo socket(IPCServer::SocketPath(name));
    ASSERT_TRUE(socket.exists());
    // On Linux, connecting to a local socket needs write permission on its file, so neither the
    // group nor others may have it.
    EXPECT_FALSE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // The folder it lies in is closed to everyone else.
    const QFileInfo folder(socket.absolutePath());
    EXPECT_EQ(folder.ownerId(), platform::EffectiveUserId());
    // The execute bits are checked too, since on a folder they are the right to reach what lies
    // inside.
    EXPECT_FALSE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther));
    // The channel that listens is also the one the rest of the program gets from Instance().
    EXPECT_EQ(IPCServer::Instance(), &channel);
}

// A socket file as a process that ended without closing its server leaves it.
void LeaveStaleSocket(const QString& path)
{
    // bind creates the socket file and close does not remove it, so the file stays behind with
    // nobody listening on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field is copied. The address was zeroed before, so the path stays
    // terminated even when it is cut.
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::close(fd);
}

// A file already at the path would make an ordinary bind fail with the address in use. Listen has
// to clear it away, and the connection afterwards shows that the new server really answers there.
TEST(HostChannelListen, TakesOverANameLeftBehind)
{
    const QString name = UniqueName("stale");
    const QString path = IPCServer::SocketPath(name);
    LeaveStaleSocket(path);
    ASSERT_TRUE(QFileInfo::exists(path));
    IPCServer channel;
    ASSERT_TRUE(channel.Listen(name));
    Host host(name);
    EXPECT_TRUE(host.Connected());
}

TEST(HostChannelListen, AnUnusableNameFails)
{
    IPCServer channel;
    EXPECT_FALSE(channel.Listen("/no/such/folder/x"));
}

// The reply is compared as a whole, so a separator at its end would fail the test. The heartbeat
// and both commands arrive in one write, and the window must see show before hide.
TEST_F(ChannelTest, HeartbeatIsEchoedWithoutSeparatorAndCommandsRunInOrder)
{
    Host host(name);
    host.Write(kHeartbeat + ";" + R"({"type":"VAD_Show"};{"type":"VAD_Hide"};)");
    EXPECT_EQ(host.Read(), kHeartbeat);
    EXPECT_EQ(window.calls, QStringList({"show", "hide"}));
}

// The cut falls inside the word heartbeat, so neither half is valid JSON on its own. The channel
// has to keep the first half until the second has come.
TEST_F(ChannelTest, HeartbeatSplitOverTwoWritesIsAnswered)
{
    Host host(name);
    host.Write(R"({"type":"hear)");
    host.Write(R"(tbeat"};)");
    EXPECT_EQ(host.Read(), kHeartbeat);
}

// Fractions are cut towards zero, so 10.9 becomes 10 and -3.7 becomes -3. A tab of 2.5 or none at
// all becomes 0, and a missing window number becomes 0 as well.
TEST_F(ChannelTest, WindowCommandsTakeTheirNumbers)
{
    Host host(name);
    // The screen is 800 x 600: no side longer, no corner farther off.
    host.Write(R"({"type":"VAD_Resize","x":10.9,"y":20,"w":-3.7,"h":480,"scale":2,"offsetX":5};)"
               R"({"type":"VAD_Resize","x":1e300,"y":"7","w":300,"h":200};)"
               R"({"type":"VAD_Resize","x":-800,"y":600,"w":800,"h":600};)"
               R"({"type":"VAD_Resize","x":0,"y":0,"w":100000,"h":100000};)"
               R"({"type":"VAD_Resize","x":0,"y":0,"w":801,"h":600};)"
               R"({"type":"VAD_Resize","x":0,"y":601,"w":10,"h":10};)"
               R"({"type":"VAD_SwitchTab","tab":2.5};{"type":"VAD_SwitchTab"};{"type":"VAD_SwitchTab","tab":3};)"
               R"({"type":"VAD_Create0","window":41943046};{"type":"VAD_Create0","address":"x"};)"
               R"({"type":"VAD_Unknown"};[1,2];)");
    // Only two of the six resizes get through. The third lies exactly on the limits, with -800,
    // 600 and 800 x 600. A width of 801 or a y of 601 is one too many, and the whole command is
    // then dropped rather than trimmed. The unknown type and the bare array leave no call.
    EXPECT_EQ(window.calls, QStringList({"move 10 20 -3 480", "move -800 600 800 600", "tab 0", "tab 0", "tab 3",
                                         "attach 41943046", "attach 0"}));
}

// The older connection sends the heartbeat, but the answer goes to the connection made last. A
// host that connects again therefore takes over the replies even while its old connection is still
// open.
TEST_F(ChannelTest, TwoConnectionsRepliesGoToTheNewest)
{
    Host older(name);
    Host newer(name);
    older.Write(kHeartbeat + ";");
    EXPECT_EQ(newer.Read(), kHeartbeat);
    EXPECT_TRUE(older.Read(100).isEmpty());
}

TEST_F(ChannelTest, ReportsFromAnyThreadReachTheHost)
{
    // Reports are not stored for a later host: the read below must contain the second report and
    // nothing of this one.
    channel.SendMsg(R"({"cmd":"VAD_Login","state":0})");   // no host yet: dropped
    Spin(50);
    Host host(name);
    // A Qt socket may be used only from the thread it belongs to, so a report from a worker has to
    // be passed to the channel's thread. It goes out while Read runs the event loop here, after
    // the worker has ended.
    std::thread worker([this] { channel.SendMsg(R"({"cmd":"VAD_Login","state":11})"); });
    worker.join();
    EXPECT_EQ(host.Read(), R"({"cmd":"VAD_Login","state":11})");
}

TEST_F(ChannelTest, GarbageAndHugeMessagesLeaveTheChannelWorking)
{
    Host host(name);
    QByteArray noise;
    // 131 is odd, so the 4096 steps go through each byte value 16 times, zero bytes and ";" among
    // them. The noise therefore falls into many broken messages instead of a single one.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 131 + 7) % 256);
    host.Write(noise + ";" + "{\"type\":" + ";" + "\xff\xfe{}" + ";");
    // The value is a text of 1 MiB where an array of devices belongs, so whichever check stops the
    // message, no device may come of it.
    host.Write("{\"type\":\"VAD_AddDevice\",\"device\":\"" + QByteArray(1024 * 1024, 'a') + "\"};");
    host.Write(kHeartbeat + ";");
    // One heartbeat coming back shows that the channel found the start of a message again after
    // all the rubbish.
    EXPECT_EQ(host.Read(), kHeartbeat);
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_TRUE(window.added.isEmpty());
}

// With no main window set, window and device commands do nothing, but the heartbeat is still
// answered. A host may therefore connect while the client is still starting.
TEST_F(ChannelTest, CommandsBeforeTheMainWindowAreIgnored)
{
    CHostMainWindow::Set(nullptr);
    Host host(name);
    host.Write(R"({"type":"VAD_Show"};{"type":"VAD_Create0","window":5};{"type":"VAD_SwitchTab","tab":1};)"
               R"({"type":"VAD_AddDevice","device":[{"devname":"a","ip":"127.0.0.9","port":8000}]};)"
               R"({"type":"VAD_ClrDevice"};)" + kHeartbeat + ";");
    EXPECT_EQ(host.Read(), kHeartbeat);
    EXPECT_TRUE(window.calls.isEmpty());
    // The store hands out a counted record that the caller must release. None is expected here, so
    // the release below matters only when the check fails.
    DEVICE_INFO* none = store->GetFirstDevice();
    EXPECT_EQ(none, nullptr);
    if (none)
        none->Release();
}

// The password must be in the stored device but not in the log, so masking may change only the
// logged text.
TEST_F(ChannelTest, HandedOverDevicesAreAddedAndLoggedInWithoutThePasswordInTheLog)
{
    Host host(name);
    ::testing::internal::CaptureStderr();
    // Write runs the event loop, so the command is handled and logged while stderr is still being
    // captured.
    host.Write(R"({"type":"VAD_AddDevice","device":[)"
               R"({"devname":"Gate","ip":"127.0.0.21","username":"admin","password":"Pa55-w0rd!","port":8000,"devtype":4},)"
               R"({"devname":"Yard","ip":"127.0.0.22","username":"admin","password":"Pa55-w0rd!","port":8000,"devtype":2}]};)");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Pa55-w0rd!"), std::string::npos) << log;
    // The address has to be in the log. Otherwise the check for the password would also pass if
    // nothing had been logged at all.
    EXPECT_NE(log.find("127.0.0.21"), std::string::npos) << log;
    ASSERT_EQ(window.loggedIn.size(), 2);
    // Told once the hand-over is taken, with the devices it logged in, so that start-up logs in the rest.
    EXPECT_EQ(window.handOvers, QList<QList<int>>{window.loggedIn});
    DEVICE_INFO* gate = store->GetDeviceInfo(window.loggedIn[0]);
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->PassWord, "Pa55-w0rd!");
    EXPECT_STREQ(gate->Adress, "127.0.0.21");
    gate->Release();

    // Clearing goes through the store in the order the devices were added, so the deleted ids
    // match the logged-in ones in order too.
    host.Write(R"({"type":"VAD_ClrDevice"};)");
    EXPECT_EQ(window.deleted, window.loggedIn);
    DEVICE_INFO* none = store->GetFirstDevice();
    EXPECT_EQ(none, nullptr);
    if (none)
        none->Release();
}

TEST(HostDeviceRecord, FieldsComeFromTheElement)
{
    // Of the 80 bytes, 31 characters or 62 bytes are kept. The cut falls between two characters,
    // so the field never ends in half of one.
    const QString longName = QString(40, QChar(0x00e9));   // 80 bytes of two-byte characters
    // The address comes from "ip"; the "address" key is ignored. ID and OrgID stay 0, as the
    // element does not supply them.
    const DEVICE_INFO full = CHostDeviceCommands::BuildDevice(QJsonObject{
        {"devname", longName}, {"ip", "127.0.0.5"}, {"username", "admin"}, {"password", ""},
        {"port", 8000}, {"devtype", 4}, {"address", "unused"}});
    EXPECT_EQ(QString::fromUtf8(full.DevName), QString(31, QChar(0x00e9)));
    EXPECT_STREQ(full.Adress, "127.0.0.5");
    EXPECT_STREQ(full.UserName, "admin");
    EXPECT_STREQ(full.PassWord, "");
    EXPECT_EQ(full.Port, 8000);
    EXPECT_EQ(full.DevType, 4);
    EXPECT_EQ(full.bIp, 0);   // an IP address is reached directly
    EXPECT_EQ(full.ID, 0);
    EXPECT_EQ(full.OrgID, 0);
    EXPECT_EQ(full.DevFac, 0);
    EXPECT_EQ(full.NetMode, 0);

    // A P2P id (anything that is not an IP address) keeps the P2P method.
    for (const char* id : {"KXP2P00010", "", "camera.example"})
        EXPECT_EQ(CHostDeviceCommands::BuildDevice(QJsonObject{{"ip", id}}).bIp, 5) << id;

    // Values of the wrong kind are not converted: the port given as text and the fractional type
    // both become 0, and a missing name becomes an empty text.
    const DEVICE_INFO bare = CHostDeviceCommands::BuildDevice(QJsonObject{{"port", "8000"}, {"devtype", 1.5}});
    EXPECT_STREQ(bare.DevName, "");
    EXPECT_EQ(bare.Port, 0);
    EXPECT_EQ(bare.DevType, 0);
}

// These tests call the device commands directly and pass the window in, so neither a socket nor
// the global main window is involved.
class HostDeviceCommandsTest : public OrgStoreFixture {
protected:
    FakeMainWindow window;
};

// The list holds a device that is refused, a number and a good device. One bad element must not
// end the hand-over, so the last device is still added and is the only one logged in.
TEST_F(HostDeviceCommandsTest, ARefusedDeviceIsSkippedAndTheNextOneFollows)
{
    window.refuseNext = true;
    CHostDeviceCommands::AddDevices(
        QJsonObject{{"device", QJsonArray{QJsonObject{{"ip", "127.0.0.31"}}, 7, QJsonObject{{"ip", "127.0.0.32"}}}}},
        window);
    ASSERT_EQ(window.added.size(), 2);   // the number in between builds nothing
    ASSERT_EQ(window.loggedIn.size(), 1);
    DEVICE_INFO* second = store->GetDeviceInfo(window.loggedIn[0]);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->Adress, "127.0.0.32");
    second->Release();
}

// A device given as a single object instead of an array is ignored, just like a command without
// the key.
TEST_F(HostDeviceCommandsTest, NoArrayAddsNothingAndAnEmptyStoreClearsNothing)
{
    CHostDeviceCommands::AddDevices(QJsonObject{{"device", QJsonObject{{"ip", "127.0.0.33"}}}}, window);
    CHostDeviceCommands::AddDevices(QJsonObject{}, window);
    EXPECT_TRUE(window.added.isEmpty());
    CHostDeviceCommands::ClearDevices(window);
    EXPECT_TRUE(window.deleted.isEmpty());
}

// Each device is deleted during the walk, so the way to the next one must not depend on the record
// just removed. With five devices, a walk that skips or stops early shows in the list of deleted
// ids.
TEST_F(HostDeviceCommandsTest, ClearWalksPastEachDeletedDevice)
{
    QJsonArray devices;
    for (int i = 40; i < 45; ++i)
        devices.append(QJsonObject{{"ip", QStringLiteral("127.0.0.%1").arg(i)}, {"port", 8000}});
    CHostDeviceCommands::AddDevices(QJsonObject{{"device", devices}}, window);
    ASSERT_EQ(window.loggedIn.size(), 5);
    CHostDeviceCommands::ClearDevices(window);
    EXPECT_EQ(window.deleted, window.loggedIn);
}

TEST_F(HostDeviceCommandsTest, AtTheNextStartADeviceIsTakenAsTheOneTheStoreHolds)
{
    // As an earlier run of the client kept a handed-over device in data.xml, or the operator added it.
    DEVICE_INFO kept = CHostDeviceCommands::BuildDevice(
        QJsonObject{{"devname", "Old"}, {"ip", "127.0.0.50"}, {"username", "admin"}, {"password", "old"}, {"port", 8000}});
    kept.OrgID = 0;
    // This call leaves out the second argument, and the device is written to data.xml, unlike
    // those the fake window adds with false.
    const int keptId = store->AddDevice(&kept);
    ASSERT_GT(keptId, 0);
    // The first device shares address, port and user name with the kept one but brings another
    // name and password. It must be taken as the same device and bring its values up to date. The
    // second is new to the store.
    const QJsonObject command{{"device", QJsonArray{
        QJsonObject{{"devname", "Gate"}, {"ip", "127.0.0.50"}, {"username", "admin"}, {"password", "new"}, {"port", 8000}},
        QJsonObject{{"devname", "Yard"}, {"ip", "127.0.0.51"}, {"username", "admin"}, {"password", "y"}, {"port", 8000}}}}};

    struct Run {
        const char* what;
        // When true, the fixture's Start() is called before the hand-over, to stand for a new run
        // of the client.
        bool newProcess;
    } runs[] = {{"first hand-over", false}, {"handed over again in the same run", false}, {"the next start", true}};
    // Remembers the id the second device got in the first run, for comparison with the later ones.
    // Zero means not yet set, as ids in the store are positive.
    int yardId = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        if (run.newProcess)
            Start();
        window.loggedIn.clear();
        CHostDeviceCommands::AddDevices(command, window);
        ASSERT_EQ(window.loggedIn.size(), 2);
        // The kept device is found again under its old id, so the hand-over makes no second entry
        // for it.
        EXPECT_EQ(window.loggedIn[0], keptId);
        if (yardId == 0)
            yardId = window.loggedIn[1];
        EXPECT_EQ(window.loggedIn[1], yardId) << "the handed-over device keeps its id";
        DEVICE_INFO* gate = store->GetDeviceInfo(keptId);
        ASSERT_NE(gate, nullptr);
        EXPECT_STREQ(gate->DevName, "Gate");
        EXPECT_STREQ(gate->PassWord, "new");
        gate->Release();
    }
    // The device the host brought is not written into the operator's device list.
    const QByteArray deviceFile = tree.Read("data.xml");
    EXPECT_TRUE(deviceFile.contains("Adress=\"127.0.0.50\""));
    EXPECT_FALSE(deviceFile.contains("Adress=\"127.0.0.51\"")) << deviceFile.toStdString();
}

TEST(StrictJson, RefusesWhatStrictJsonRefuses)
{
    // Qt's own parser is more lenient, so the table fixes the strict rules: no unknown escapes or
    // raw control characters, no numbers such as 01, .5 or +1, no byte order mark and nothing
    // after the value. C0 80 is an overlong zero, ED A0 80 half of a surrogate pair and FF no
    // UTF-8 byte at all. The vertical tab is not among the four blanks JSON allows.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {R"({"type":"heartbeat"})", true},
        {R"( {"a":[1,-0.5e+3,0,true,false,null,{},[]],"b":"\"\\\/\b\f\n\r\t\u00e9"} )", true},
        {"{\"a\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}", true},
        {R"({"a":"\q"})", false},
        {R"({"a":"\x41"})", false},
        {"{\"a\":\"x\x01y\"}", false},
        {"{\"a\":\"tab\there\"}", false},
        {R"({"a":.5})", false},
        {R"({"a":1.})", false},
        {R"({"a":01})", false},
        {R"({"a":+1})", false},
        {R"({"a":1e})", false},
        {R"({"a":"\u12G4"})", false},
        {R"({"a":1,})", false},
        {R"({'a':1})", false},
        {"\xef\xbb\xbf{\"a\":1}", false},
        {"{\"a\":\"\xc0\x80\"}", false},
        {"{\"a\":\"\xed\xa0\x80\"}", false},
        {"{\"a\":\"\xff\"}", false},
        {R"({"a":1}x)", false},
        {R"({"a":1})" "\v", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStrictJson::IsValid(QByteArray(c.text)), c.valid) << c.text;
    // The length is given because the array would otherwise end at the zero byte. The 7 characters
    // before it are valid JSON, so the trailing zero would go unnoticed.
    EXPECT_FALSE(CStrictJson::IsValid(QByteArray("{\"a\":1}\0", 8)));
    // One level deeper than allowed is refused. Taking one bracket off each end leaves exactly
    // kMaxDepth levels, which must pass.
    const QByteArray deep = QByteArray(CStrictJson::kMaxDepth + 1, '[') + QByteArray(CStrictJson::kMaxDepth + 1, ']');
    EXPECT_FALSE(CStrictJson::IsValid(deep));
    EXPECT_TRUE(CStrictJson::IsValid(deep.mid(1, deep.size() - 2)));
}

// One bad escape makes the whole message void, so the device is not added with a repaired name.
// The second message calls itself a heartbeat but holds "\q", so a single reply comes back, for
// the third.
TEST_F(ChannelTest, AnInvalidEscapeAddsNoDevice)
{
    Host host(name);
    host.Write(R"({"type":"VAD_AddDevice","device":[{"devname":"G\ate","ip":"127.0.0.21","port":8000}]};)"
               R"({"type":"heartbeat","n":"\q"};)" + kHeartbeat + ";");
    EXPECT_EQ(host.Read(), kHeartbeat);
    EXPECT_TRUE(window.added.isEmpty());
}

// Keys are matched without regard to case and at any depth, in objects and in arrays. The whole
// value is hidden, even when it is an object or an array itself. The address must stay readable,
// so hiding the entire message would fail too.
TEST(HostLog, EveryPasswordLikeKeyIsMasked)
{
    const struct {
        const char* what;
        const char* message;
    } cases[] = {
        {"the hand-over", R"({"type":"VAD_AddDevice","device":[{"ip":"127.0.0.9","password":"S3cr-1"}]})"},
        {"another spelling", R"({"type":"VAD_AddDevice","device":[{"ip":"127.0.0.9","PassWord":"S3cr-1"}]})"},
        {"at the top", R"({"type":"VAD_X","ip":"127.0.0.9","password":"S3cr-1"})"},
        {"nested deeper", R"({"type":"VAD_X","ip":"127.0.0.9","device":[{"login":{"pwd":"S3cr-1"}}]})"},
        {"arrays of arrays", R"({"type":"VAD_X","ip":"127.0.0.9","list":[[{"LoginPwd":"S3cr-1"}]]})"},
        {"an object as the value", R"({"type":"VAD_X","ip":"127.0.0.9","passwords":{"a":"S3cr-1"}})"},
        {"other secrets", R"({"type":"VAD_X","ip":"127.0.0.9","secret":"S3cr-1","token":["S3cr-1"]})"},
    };
    for (const auto& c : cases) {
        const QString shown = IPCServer::LoggedText(QJsonDocument::fromJson(c.message).object());
        EXPECT_FALSE(shown.contains("S3cr-1")) << c.what << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains("127.0.0.9")) << c.what << ": " << shown.toStdString();
    }
}

// The name becomes part of a path, so one with a slash could place the socket outside its folder.
// Such a name is refused.
TEST(HostChannelListen, ANameThatIsNoPlainNameFails)
{
    for (const char* name : {"../escape", "a/b"}) {
        IPCServer channel;
        EXPECT_FALSE(channel.Listen(name)) << name;
    }
}

TEST(HostChannelListen, TheSocketFileGoesWithTheChannelButNotANewerOnesFile)
{
    const QString name = UniqueName("gone");
    const QString path = IPCServer::SocketPath(name);
    {
        // The inner block ends the channel's life, and its destructor must remove the socket file.
        IPCServer channel;
        ASSERT_TRUE(channel.Listen(name));
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    // An instance that ends while its successor already listens under the name leaves the successor reachable.
    auto* older = new IPCServer;
    // Held by pointer so that it can be destroyed while the newer channel is already listening.
    ASSERT_TRUE(older->Listen(name));
    IPCServer newer;
    ASSERT_TRUE(newer.Listen(name));
    // Both channels used the same path, but the file there now belongs to the newer one. If the
    // older one removed it by name alone, no host could connect any more.
    delete older;
    Host host(name);
    EXPECT_TRUE(host.Connected());
}

// The channel ends the process itself; these run in a child process. The system keeps the low
// eight bits of an exit code, so 999 reaches the parent as 231.
using ChannelDeathTest = ChannelTest;

// The exit with 1 is reached only if the close command did not end the process within the second,
// and then the expected code does not match.
TEST_F(ChannelDeathTest, CloseEndsWith999)
{
    EXPECT_EXIT(
        {
            Host host(name);
            host.Write(R"({"type":"VAD_Close"};)");
            Spin(1000);
            std::exit(1);
        },
        ::testing::ExitedWithCode(IPCServer::kExitClosed & 0xFF), "");
}

TEST_F(ChannelDeathTest, WindowCommandsAloneDoNotKeepTheClientAlive)
{
    EXPECT_EXIT(
        {
            Host host(name);
            for (int i = 0; i < 30; ++i) {
                host.Write(R"({"type":"VAD_Show"};)");
                Spin(500);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(IPCServer::kExitHostSilent), "");
}

// The threadsafe style starts the test program anew for each death test instead of going on in a
// forked copy of this process, so the child passes through this function too. It is set after
// InitGoogleTest, so it also overrides a style given on the command line. The application object
// must exist before a test runs, since the sockets and the event loop need it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The offscreen platform's one screen of 800 x 600 bounds the window commands.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
