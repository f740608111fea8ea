// The host control channel over a real local socket, with a stand-in main window, and the host's
// device hand-over into a real data store.
#include <QCoreApplication>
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

#include "app/CHostDeviceCommands.h"
#include "app/CHostMainWindow.h"
#include "app/CHostMessageSplitter.h"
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
    int AddDevice(DEVICE_INFO& device) override
    {
        added << device;
        if (refuseNext) {
            refuseNext = false;
            return -1;
        }
        return COrgDataStore::GetInstance()->AddDevice(&device, false) > 0 ? 0 : -1;
    }
    void DelDevice(DEVICE_INFO& device) override
    {
        deleted << device.ID;
        COrgDataStore::GetInstance()->DeleteDevice(device.ID);
    }
    void LoginDevice(int id) override { loggedIn << id; }
    void StopLocalRecordings() override {}

    QStringList calls;
    QList<DEVICE_INFO> added;
    QList<int> deleted;
    QList<int> loggedIn;
    bool refuseNext = false;
};

QString UniqueName(const char* what)
{
    return QStringLiteral("rurivi-ipc-test-%1-%2-").arg(what).arg(QCoreApplication::applicationPid());
}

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
    explicit Host(const QString& name)
    {
        m_socket.connectToServer(name + "webcontrol");
        m_socket.waitForConnected(2000);
        Spin(50);   // the server takes the connection
    }
    bool Connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void Write(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
        Spin(50);
    }
    // Everything the client sent within `ms`.
    QByteArray Read(int ms = 300)
    {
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

class ChannelTest : public OrgStoreFixture {
protected:
    void SetUp() override
    {
        OrgStoreFixture::SetUp();
        name = UniqueName(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(channel.Listen(name));
        CHostMainWindow::Set(&window);
    }
    void TearDown() override
    {
        CHostMainWindow::Set(nullptr);
        OrgStoreFixture::TearDown();
    }

    FakeMainWindow window;
    IPCServer channel;
    QString name;
};

const QByteArray kHeartbeat = R"({"type":"heartbeat"})";

}  // namespace

TEST(HostMessageSplitter, PutsMessagesTogetherAndDropsOverLongOnes)
{
    const QByteArray overLong(CHostMessageSplitter::kMaxMessageBytes + 1, 'x');
    struct Case {
        const char* what;
        QList<QByteArray> reads;
        QList<QByteArray> expected;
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

TEST_F(ChannelTest, OnlyTheSameUserCanReachTheSocket)
{
    const QFileInfo socket(channel.fullServerName());
    ASSERT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_EQ(IPCServer::Instance(), &channel);
}

// A socket file as a process that ended without closing its server leaves it.
void LeaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::close(fd);
}

TEST(HostChannelListen, TakesOverANameLeftBehind)
{
    const QString name = UniqueName("stale");
    const QString path = QDir::tempPath() + "/" + name + "webcontrol";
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

TEST_F(ChannelTest, HeartbeatIsEchoedWithoutSeparatorAndCommandsRunInOrder)
{
    Host host(name);
    host.Write(kHeartbeat + ";" + R"({"type":"VAD_Show"};{"type":"VAD_Hide"};)");
    EXPECT_EQ(host.Read(), kHeartbeat);
    EXPECT_EQ(window.calls, QStringList({"show", "hide"}));
}

TEST_F(ChannelTest, HeartbeatSplitOverTwoWritesIsAnswered)
{
    Host host(name);
    host.Write(R"({"type":"hear)");
    host.Write(R"(tbeat"};)");
    EXPECT_EQ(host.Read(), kHeartbeat);
}

TEST_F(ChannelTest, WindowCommandsTakeTheirNumbers)
{
    Host host(name);
    host.Write(R"({"type":"VAD_Resize","x":10.9,"y":20,"w":-3.7,"h":480,"scale":2,"offsetX":5};)"
               R"({"type":"VAD_Resize","x":1e300,"y":"7","w":300,"h":200};)"
               R"({"type":"VAD_SwitchTab","tab":2.5};{"type":"VAD_SwitchTab"};{"type":"VAD_SwitchTab","tab":3};)"
               R"({"type":"VAD_Create0","window":41943046};{"type":"VAD_Create0","address":"x"};)"
               R"({"type":"VAD_Unknown"};[1,2];)");
    EXPECT_EQ(window.calls, QStringList({"move 10 20 -3 480", "move 2147483647 0 300 200", "tab 0", "tab 0", "tab 3",
                                         "attach 41943046", "attach 0"}));
}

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
    channel.SendMsg(R"({"cmd":"VAD_Login","state":0})");   // no host yet: dropped
    Spin(50);
    Host host(name);
    std::thread worker([this] { channel.SendMsg(R"({"cmd":"VAD_Login","state":11})"); });
    worker.join();
    EXPECT_EQ(host.Read(), R"({"cmd":"VAD_Login","state":11})");
}

TEST_F(ChannelTest, GarbageAndHugeMessagesLeaveTheChannelWorking)
{
    Host host(name);
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 131 + 7) % 256);
    host.Write(noise + ";" + "{\"type\":" + ";" + "\xff\xfe{}" + ";");
    host.Write("{\"type\":\"VAD_AddDevice\",\"device\":\"" + QByteArray(1024 * 1024, 'a') + "\"};");
    host.Write(kHeartbeat + ";");
    EXPECT_EQ(host.Read(), kHeartbeat);
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_TRUE(window.added.isEmpty());
}

TEST_F(ChannelTest, CommandsBeforeTheMainWindowAreIgnored)
{
    CHostMainWindow::Set(nullptr);
    Host host(name);
    host.Write(R"({"type":"VAD_Show"};{"type":"VAD_Create0","window":5};{"type":"VAD_SwitchTab","tab":1};)"
               R"({"type":"VAD_AddDevice","device":[{"devname":"a","ip":"127.0.0.9","port":8000}]};)"
               R"({"type":"VAD_ClrDevice"};)" + kHeartbeat + ";");
    EXPECT_EQ(host.Read(), kHeartbeat);
    EXPECT_TRUE(window.calls.isEmpty());
    DEVICE_INFO* none = store->GetFirstDevice();
    EXPECT_EQ(none, nullptr);
    if (none)
        none->Release();
}

TEST_F(ChannelTest, HandedOverDevicesAreAddedAndLoggedInWithoutThePasswordInTheLog)
{
    Host host(name);
    ::testing::internal::CaptureStderr();
    host.Write(R"({"type":"VAD_AddDevice","device":[)"
               R"({"devname":"Gate","ip":"127.0.0.21","username":"admin","password":"Pa55-w0rd!","port":8000,"devtype":4},)"
               R"({"devname":"Yard","ip":"127.0.0.22","username":"admin","password":"Pa55-w0rd!","port":8000,"devtype":2}]};)");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Pa55-w0rd!"), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.21"), std::string::npos) << log;
    ASSERT_EQ(window.loggedIn.size(), 2);
    DEVICE_INFO* gate = store->GetDeviceInfo(window.loggedIn[0]);
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->PassWord, "Pa55-w0rd!");
    EXPECT_STREQ(gate->Adress, "127.0.0.21");
    gate->Release();

    host.Write(R"({"type":"VAD_ClrDevice"};)");
    EXPECT_EQ(window.deleted, window.loggedIn);
    DEVICE_INFO* none = store->GetFirstDevice();
    EXPECT_EQ(none, nullptr);
    if (none)
        none->Release();
}

TEST(HostDeviceRecord, FieldsComeFromTheElement)
{
    const QString longName = QString(40, QChar(0x00e9));   // 80 bytes of two-byte characters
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

    const DEVICE_INFO bare = CHostDeviceCommands::BuildDevice(QJsonObject{{"port", "8000"}, {"devtype", 1.5}});
    EXPECT_STREQ(bare.DevName, "");
    EXPECT_EQ(bare.Port, 0);
    EXPECT_EQ(bare.DevType, 0);
}

class HostDeviceCommandsTest : public OrgStoreFixture {
protected:
    FakeMainWindow window;
};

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

TEST_F(HostDeviceCommandsTest, NoArrayAddsNothingAndAnEmptyStoreClearsNothing)
{
    CHostDeviceCommands::AddDevices(QJsonObject{{"device", QJsonObject{{"ip", "127.0.0.33"}}}}, window);
    CHostDeviceCommands::AddDevices(QJsonObject{}, window);
    EXPECT_TRUE(window.added.isEmpty());
    CHostDeviceCommands::ClearDevices(window);
    EXPECT_TRUE(window.deleted.isEmpty());
}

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

// The channel ends the process itself; these run in a child process. The system keeps the low
// eight bits of an exit code, so 999 reaches the parent as 231.
using ChannelDeathTest = ChannelTest;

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

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
