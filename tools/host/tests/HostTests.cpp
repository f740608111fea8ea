// The host's end of the control channel, its device file and the window's hold on the client it starts.
#include <QApplication>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QListWidget>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "CHostChannel.h"
#include "CHostDeviceFile.h"
#include "CHostWindow.h"
#include "CQuitSignals.h"
#include "CReportSplitter.h"
#include "platform/Platform.h"
#include "testsupport/SourceFile.h"
#include "testsupport/TempFolder.h"

namespace {

QString UniqueName(const char* what)
{
    return QStringLiteral("rurivi-host-test-%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}

// The client's side of the channel, as a test sees it.
class PeerServer {
public:
    explicit PeerServer(const QString& name)
        : m_name(QString::fromStdString(platform::PrivateSocketPath((name + "webcontrol").toStdString())))
    {
        QLocalServer::removeServer(m_name);
    }
    bool Listen() { return m_server.listen(m_name); }
    QLocalSocket* WaitConnection(int ms = 5000)
    {
        // The host connects from the event loop: keep it turning while waiting.
        QElapsedTimer timer;
        timer.start();
        while (!m_server.hasPendingConnections() && timer.elapsed() < ms) {
            QCoreApplication::processEvents();
            m_server.waitForNewConnection(10);
        }
        return m_server.nextPendingConnection();
    }

private:
    QString m_name;
    QLocalServer m_server;
};

// Reads from the socket until it holds `pieces` commands, each ended by ";".
QList<QJsonObject> ReadCommands(QLocalSocket* socket, int pieces)
{
    QByteArray text;
    QElapsedTimer timer;
    timer.start();
    while (text.count(';') < pieces && timer.elapsed() < 5000) {
        QCoreApplication::processEvents();
        socket->waitForReadyRead(50);
        text += socket->readAll();
    }
    QList<QJsonObject> commands;
    for (const QByteArray& piece : text.split(';'))
        if (!piece.isEmpty())
            commands.append(QJsonDocument::fromJson(piece).object());
    return commands;
}

// A host channel connected to a test peer that is listening already; heartbeats stay out of the way.
class ConnectedChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.Listen());
        QSignalSpy connected(&channel, &CHostChannel::sig_Connected);
        channel.Open(m_name, 60000);
        socket = m_peer.WaitConnection();
        ASSERT_NE(socket, nullptr);
        ASSERT_TRUE(connected.count() == 1 || connected.wait(2000));
    }

    QString m_name = UniqueName(::testing::UnitTest::GetInstance()->current_test_info()->name());
    PeerServer m_peer{m_name};
    CHostChannel channel;
    QLocalSocket* socket = nullptr;
};

}  // namespace

TEST(ReportSplitter, PutsObjectsTogetherAcrossReads)
{
    const QByteArray stream = R"({"cmd":"VAD_Login","state":2}{"cmd":"x","t":"a}{\"b"};{"cmd":"VAD_Login","state":3})";
    // Every place a read may end: the same three objects come out.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        CReportSplitter splitter;
        QList<QByteArray> objects = splitter.Take(stream.left(cut));
        objects += splitter.Take(stream.mid(cut));
        ASSERT_EQ(objects.size(), 3) << "cut at " << cut;
        EXPECT_EQ(QJsonDocument::fromJson(objects[1]).object().value("t").toString(), QString(R"(a}{"b)"));
        EXPECT_EQ(splitter.Pending(), 0);
    }
}

TEST(ReportSplitter, DropsAnOverlongObjectAndFindsTheNext)
{
    CReportSplitter splitter;
    EXPECT_TRUE(splitter.Take("{\"junk\":\"" + QByteArray(CReportSplitter::kMaxReport + 10, 'x')).isEmpty());
    EXPECT_LE(splitter.Pending(), CReportSplitter::kMaxReport);
    // The tail of the dropped text is not an object start; the next report is whole again.
    const QList<QByteArray> objects = splitter.Take(QByteArray("\"}") + R"({"cmd":"VAD_Login","state":1})");
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(objects[0]).object().value("state").toInt(), 1);
}

TEST(HostChannel, ConnectsOnceTheClientListensAndKeepsItAlive)
{
    const QString name = UniqueName("alive");
    CHostChannel channel;
    QSignalSpy connected(&channel, &CHostChannel::sig_Connected);
    channel.Open(name, 50, 20);
    QTest::qWait(100);   // the client is not listening yet: the channel keeps trying
    EXPECT_EQ(connected.count(), 0);

    PeerServer peer(name);
    ASSERT_TRUE(peer.Listen());
    QLocalSocket* socket = peer.WaitConnection();
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(connected.count() == 1 || connected.wait(2000));

    const QList<QJsonObject> heartbeats = ReadCommands(socket, 2);
    ASSERT_GE(heartbeats.size(), 2);
    for (const QJsonObject& beat : heartbeats)
        EXPECT_EQ(beat.value("type").toString(), QString("heartbeat"));
}

TEST_F(ConnectedChannel, CommandsAreJsonObjectsEndedBySemicolons)
{
    ASSERT_TRUE(channel.SendCreate(0x3a00007));
    ASSERT_TRUE(channel.SendResize(QRect(10, 20, 800, 600)));
    ASSERT_TRUE(channel.SendSwitchTab(3));
    ASSERT_TRUE(channel.SendAddDevices(QJsonArray{QJsonObject{{"devname", "A"}, {"port", 6036}}}));
    ASSERT_TRUE(channel.SendClose());
    const QList<QJsonObject> commands = ReadCommands(socket, 5);
    ASSERT_EQ(commands.size(), 5);
    EXPECT_EQ(commands[0].value("type").toString(), QString("VAD_Create0"));
    EXPECT_EQ(qint64(commands[0].value("window").toDouble()), 0x3a00007);
    EXPECT_EQ(commands[1].value("type").toString(), QString("VAD_Resize"));
    EXPECT_EQ(QRect(commands[1].value("x").toInt(), commands[1].value("y").toInt(), commands[1].value("w").toInt(),
                    commands[1].value("h").toInt()),
              QRect(10, 20, 800, 600));
    EXPECT_EQ(commands[2].value("tab").toInt(), 3);
    EXPECT_EQ(commands[3].value("device").toArray().at(0).toObject().value("port").toInt(), 6036);
    EXPECT_EQ(commands[4].value("type").toString(), QString("VAD_Close"));
}

TEST_F(ConnectedChannel, ReportsSplitOverWritesArriveWhole)
{
    QSignalSpy states(&channel, &CHostChannel::sig_LoginState);
    QSignalSpy beats(&channel, &CHostChannel::sig_HeartbeatAnswered);

    socket->write(R"({"type":"heartbeat"}{"cmd":"VAD_Lo)");
    socket->flush();
    QTest::qWait(50);
    socket->write(R"(gin","state":7})");
    socket->flush();
    ASSERT_TRUE(states.count() == 1 || states.wait(2000));
    EXPECT_EQ(states.at(0).at(0).toInt(), 7);
    EXPECT_EQ(beats.count(), 1);
}

// A listener of another user at the channel's place (here in the user's own folder, made so by root)
// gets no heartbeat and no command: the host drops the connection as soon as it is made.
TEST(HostChannel, AListenerOfAnotherUserIsNeverSpokenTo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user id needs root (setuid in a forked child); run as root to check it";
    const QString name = UniqueName("other");
    const std::string path = platform::PrivateSocketPath((name + "webcontrol").toStdString());
    ASSERT_FALSE(path.empty());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const pid_t other = fork();
    if (other == 0) {
        // The system records who listens when listen() is called: from here on that is the other user.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 8) != 0)
            _exit(100);
        long received = 0;
        for (pollfd p{fd, POLLIN, 0}; poll(&p, 1, 3000) > 0; p.revents = 0) {
            const int connection = accept(fd, nullptr, nullptr);
            char buffer[256];
            for (ssize_t got; (got = read(connection, buffer, sizeof buffer)) > 0;)
                received += got;
            close(connection);
        }
        _exit(received == 0 ? 0 : 1);
    }
    close(fd);
    CHostChannel channel;
    QSignalSpy refused(&channel, &CHostChannel::sig_Refused);
    QSignalSpy connected(&channel, &CHostChannel::sig_Connected);
    channel.Open(name, 20, 20);
    EXPECT_TRUE(refused.count() > 0 || refused.wait(5000));
    EXPECT_EQ(connected.count(), 0);
    EXPECT_FALSE(channel.SendShow());
    channel.Close();
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user received " << status;
    unlink(path.c_str());
}

TEST(HostChannel, NothingIsSentWithoutAConnection)
{
    CHostChannel channel;
    EXPECT_FALSE(channel.SendShow());
    EXPECT_FALSE(channel.SendClose());
}

TEST(HostDeviceFile, TheDemoWorldIsHandedOver)
{
    CHostDeviceFile file;
    ASSERT_TRUE(file.Load(QString::fromStdString(SourceFile("devsim/devices/demo.xml")))) << file.Error().toStdString();
    ASSERT_GE(file.Devices().size(), 4);
    const QJsonObject first = file.Devices().at(0).toObject();
    EXPECT_EQ(first.value("devname").toString(), QString("NVR-Lobby"));
    EXPECT_EQ(first.value("ip").toString(), QString("127.0.0.10"));
    EXPECT_EQ(first.value("username").toString(), QString("admin"));
    EXPECT_EQ(first.value("port").toInt(), 6036);
    EXPECT_EQ(first.value("devtype").toInt(), 4);   // the simulator's NVR
    EXPECT_EQ(file.Devices().at(1).toObject().value("devtype").toInt(), 2);
}

TEST(HostDeviceFile, BadFilesAreRefusedWithAMessage)
{
    TempFolder folder;
    const struct {
        const char* name;
        const char* content;   // null: no file
    } cases[] = {
        {"missing.xml", nullptr},
        {"text.xml", "not xml at all"},
        {"root.xml", "<Other><Device name=\"a\"/></Other>"},
        {"empty.xml", "<DevSim controlPort=\"0\"/>"},
        {"cut.xml", "<DevSim><Device name=\"a\" address=\"127.0.0.10\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content)
            TempFolder::Write(folder.File(c.name), c.content);
        CHostDeviceFile file;
        EXPECT_FALSE(file.Load(QString::fromStdString(folder.File(c.name))));
        EXPECT_FALSE(file.Error().isEmpty());
        EXPECT_TRUE(file.Devices().isEmpty());
    }
}

// Closing the host window ends the client it started: by "VAD_Close" when the client listens, by a
// signal when it does not, within a few seconds either way.
TEST(HostWindow, ClosingTheWindowEndsTheClient)
{
    for (const bool deaf : {false, true}) {
        SCOPED_TRACE(deaf ? "deaf client" : "client that obeys");
        qputenv("FAKE_CLIENT_DEAF", deaf ? "1" : "0");
        HostOptions options;
        options.client = QCoreApplication::applicationDirPath() + "/rurivi_host_fake_client";
        options.name = UniqueName(deaf ? "deaf" : "obeys");
        options.devices = QJsonArray{QJsonObject{{"devname", "A"}}};
        auto* window = new CHostWindow(options);
        QProcess* client = window->findChild<QProcess*>();
        ASSERT_NE(client, nullptr);
        window->StartClient();
        ASSERT_TRUE(client->waitForStarted(5000));
        QTest::qWait(500);   // connected and handed over
        const qint64 pid = client->processId();
        QElapsedTimer timer;
        timer.start();
        window->close();
        delete window;
        EXPECT_LT(timer.elapsed(), 8000);
        EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the client still runs";
    }
}

// The client takes devices only once its main window exists, which may be long after it started (the
// operator takes their time in the first-run wizard): the host goes on handing over until it hears back.
TEST(HostWindow, HandsOverUntilTheClientTakesTheDevicesHoweverLateThatIs)
{
    qputenv("FAKE_CLIENT_DEAF", "0");
    qputenv("FAKE_CLIENT_LATE_MS", "2500");
    HostOptions options;
    options.client = QCoreApplication::applicationDirPath() + "/rurivi_host_fake_client";
    options.name = UniqueName("late");
    options.devices = QJsonArray{QJsonObject{{"devname", "A"}}};
    options.handOverMs = 20;   // 2.5 s are over a hundred rounds
    CHostWindow window(options);
    auto* log = window.findChild<QListWidget*>();
    ASSERT_NE(log, nullptr);
    // Started before the client, whose late time runs from its own start.
    QElapsedTimer timer;
    timer.start();
    window.StartClient();
    const auto reported = [log] {
        return !log->findItems(QStringLiteral("device login state 2"), Qt::MatchEndsWith).isEmpty();
    };
    while (!reported() && timer.elapsed() < 8000)
        QTest::qWait(50);
    qunsetenv("FAKE_CLIENT_LATE_MS");
    EXPECT_TRUE(reported()) << "the devices were never taken";
    EXPECT_GE(timer.elapsed(), 2500);
}

// Each signal that should end the host arrives in the event loop, where the window can close in order.
TEST(QuitSignals, EndingSignalsArriveInTheEventLoop)
{
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        CQuitSignals quit;
        QSignalSpy spy(&quit, &CQuitSignals::sig_Quit);
        ASSERT_EQ(::raise(number), 0);
        ASSERT_TRUE(spy.wait(2000));
        EXPECT_EQ(spy.at(0).at(0).toInt(), number);
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
