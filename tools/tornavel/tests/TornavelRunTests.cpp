// rurivi-tornavel against rurivi-devsim: the plan's channels are recorded while a period covers the
// moment, the files go into the index the playback page searches, and the commands do what they say.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <list>
#include <map>
#include <vector>

#include "TornavelProgram.h"
#include "store/CRecordIndexDB.h"
#include "store/RecordQueryCond.h"
#include "support/CCloudWorld.h"
#include "support/CDevSimProcess.h"

namespace {

bool WaitFor(const std::function<bool()>& condition, int seconds = 60)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

QByteArray DataXml(int port)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<GlobalID ID=\"5\" />\n"
           "<OrgInfo><Org ID=\"0\" OrgName=\"root\" OrgID=\"0\" OrgType=\"0\" /></OrgInfo>\n"
           "<DeviceInfo><Device ID=\"3\" bIp=\"0\" MAC=\"\" DevName=\"Hall\" Adress=\"127.0.0.1\" Port=\"" +
           QByteArray::number(port) +
           "\" UserName=\"admin\" PassWord=\"pass1\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" "
           "DevFac=\"1\" DevType=\"0\" OrgID=\"0\" Status=\"0\" FirstPlay=\"1\" NetMode=\"0\" /></DeviceInfo>\n";
}

// Channels 0 and 1 of device 3, and a channel of a device the store does not know.
const QByteArray kBackupXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager>"
    "<Maininfo Name=\"\" PacketTime=\"15\" Cover=\"0\" Reservetime=\"5\" Linkpackettime=\"1\" />"
    "<ChannelS><Channel DevID=\"3\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" />"
    "<Channel DevID=\"3\" ChannelNo=\"1\" Name=\"Channel1\" channeltype=\"2\" />"
    "<Channel DevID=\"77\" ChannelNo=\"0\" Name=\"Channel0\" channeltype=\"2\" /></ChannelS></BackupManager>\n";

// Every day with one period: Regular over the whole day, or only MD.
QByteArray WeekXml(int type)
{
    QByteArray weeks;
    for (int day = 0; day < 7; ++day)
        weeks += "<Week WeekNo=\"" + QByteArray::number(day) + "\"><Period Status=\"2\" StartTime=\"0\" "
                 "EndTime=\"86400\" type=\"" + QByteArray::number(type) + "\" /></Week>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager><Weeks>" + weeks + "</Weeks></BackupManager>\n";
}

struct Probe {
    QString codec;
    double seconds = 0;
};

Probe FfProbe(const QString& file)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name:format=duration",
                                              "-of", "default=noprint_wrappers=1", file});
    ffprobe.waitForFinished(60000);
    Probe probe;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
        if (line.startsWith("codec_name="))
            probe.codec = QString::fromUtf8(line.mid(11));
        if (line.startsWith("duration="))
            probe.seconds = line.mid(9).toDouble();
    }
    return probe;
}

std::map<QString, qint64> Sizes(const QStringList& files)
{
    std::map<QString, qint64> sizes;
    for (const QString& file : files)
        sizes[file] = QFileInfo(file).size();
    return sizes;
}

// `count` files, each with some seconds of video in it.
bool GrownFiles(const QStringList& files, int count)
{
    if (files.size() != count)
        return false;
    for (const QString& file : files)
        if (QFileInfo(file).size() < 20000)
            return false;
    return true;
}

// What the playback page's local search of one channel finds over the last day.
std::list<RECORD_FILE_INFO> LocalSearch(CRecordIndexDB& index, int channel)
{
    RECORD_QUERY_COND cond{};
    cond.devID = 3;
    cond.channelNo = channel;
    cond.recordType = 3;
    cond.endTime = uint32_t(QDateTime::currentSecsSinceEpoch() + 60);
    cond.startTime = cond.endTime - 86400;
    cond.maxRows = 100;
    cond.nSource = 1;
    std::list<RECORD_FILE_INFO> found;
    index.QueryByCondition(cond, found);
    return found;
}

class TornavelRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string devices = CCloudWorld::Document(
            "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pass1\" type=\"0\" analog=\"4\""
            " main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
            "    <Channel index=\"0\" colour=\"#C03030\"/>\n    <Channel index=\"1\" colour=\"#30A040\"/>\n"
            "  </Device>\n");
        std::string why;
        ASSERT_TRUE(m_devsim.Start(devices, &why)) << why;
        m_program.WriteOrgFile("data.xml", DataXml(m_devsim.Find("dvr").port));
        m_program.WriteOrgFile("backup.xml", kBackupXml);
        m_program.WriteConfig();
    }

    CDevSimProcess m_devsim;
    TornavelProgram m_program;
};

TEST_F(TornavelRun, ThePlanIsRecordedIndexedPausedResumedAndQuit)
{
    m_program.WriteOrgFile("backupPeriod.xml", WeekXml(4));
    ASSERT_TRUE(m_program.Start(QStringLiteral("TimeRecord")));
    EXPECT_EQ(m_program.Send("qprocess::status"), "qprocess::start");

    // Both planned channels grow a file; the unknown device's channel gets none.
    ASSERT_TRUE(WaitFor([&] { return GrownFiles(m_program.RecordFiles(), 2); }))
        << m_program.RecordFiles().join(' ').toStdString();

    // A pause closes and indexes the files before it is answered; nothing is written after it.
    ASSERT_EQ(m_program.Send("qprocess::pause"), "qprocess::pause");
    const QStringList first = m_program.RecordFiles();
    const std::map<QString, qint64> sizesAtPause = Sizes(first);
    EXPECT_EQ(m_program.Send("qprocess::status"), "qprocess::pause");
    QThread::msleep(1500);
    EXPECT_EQ(Sizes(m_program.RecordFiles()), sizesAtPause);

    CRecordIndexDB index;
    ASSERT_TRUE(index.OpenFile(m_program.OrgFolder() + "/StoryageInfo.db"));
    for (int channel = 0; channel < 2; ++channel) {
        const std::list<RECORD_FILE_INFO> found = LocalSearch(index, channel);
        ASSERT_EQ(found.size(), 1u) << "channel " << channel;
        const RECORD_FILE_INFO& row = found.front();
        const QString path = QString::fromUtf8(row.filePath);
        EXPECT_TRUE(first.contains(path)) << row.filePath;
        EXPECT_EQ(row.bLocal, 1);
        EXPECT_LT(row.startTime, row.endTime);
        EXPECT_EQ(row.fileSize, int(QFileInfo(path).size() / 1024));
        const Probe probe = FfProbe(path);
        EXPECT_EQ(probe.codec, QStringLiteral("h264")) << row.filePath;
        EXPECT_GT(probe.seconds, 0.5) << row.filePath;
    }

    // Resumed, each channel starts a new file.
    ASSERT_EQ(m_program.Send("qprocess::start"), "qprocess::start");
    ASSERT_TRUE(WaitFor([&] { return GrownFiles(m_program.RecordFiles(), 4); }));

    ASSERT_EQ(m_program.Send("qprocess::quite"), "qprocess::quite");
    int code = -2;
    ASSERT_TRUE(m_program.WaitForEnd(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(LocalSearch(index, 0).size(), 2u);
    EXPECT_EQ(LocalSearch(index, 1).size(), 2u);

    QFile log(m_program.OrgFolder() + "/tornavel.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("logged in to Hall"));
    EXPECT_TRUE(text.contains("device 77 of the plan is unknown"));
    EXPECT_TRUE(text.contains("paused"));
}

TEST_F(TornavelRun, WithoutTimedRecordingOrOutsideARegularPeriodNothingIsRecorded)
{
    struct Case {
        const char* name;
        int periodType;
        const char* mode;
        const char* status;
    };
    const Case cases[] = {
        {"paused at start", 4, "NoTimeRecord", "qprocess::pause"},
        {"only an MD period", 2, "TimeRecord", "qprocess::start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_program.WriteOrgFile("backupPeriod.xml", WeekXml(c.periodType));
        ASSERT_TRUE(m_program.Start(QString::fromLatin1(c.mode)));
        EXPECT_EQ(m_program.Send("qprocess::status"), c.status);
        // A restart reads the plan again and answers; still nothing to record.
        EXPECT_EQ(m_program.Send("qprocess::restart"), "qprocess::restart");
        EXPECT_EQ(m_program.Send("qprocess::status"), c.status);
        EXPECT_TRUE(m_program.RecordFiles().isEmpty());
        ASSERT_EQ(m_program.Send("qprocess::quite"), "qprocess::quite");
        int code = -2;
        ASSERT_TRUE(m_program.WaitForEnd(&code));
        EXPECT_EQ(code, 0);
    }
}

TEST_F(TornavelRun, ARestartTakesUpAChangedPlan)
{
    m_program.WriteOrgFile("backupPeriod.xml", WeekXml(2));
    ASSERT_TRUE(m_program.Start(QStringLiteral("TimeRecord")));
    EXPECT_TRUE(m_program.RecordFiles().isEmpty());
    m_program.WriteOrgFile("backupPeriod.xml", WeekXml(4));
    ASSERT_EQ(m_program.Send("qprocess::restart"), "qprocess::restart");
    EXPECT_TRUE(WaitFor([&] { return m_program.RecordFiles().size() == 2; }));
    ASSERT_EQ(m_program.Send("qprocess::quite"), "qprocess::quite");
    int code = -2;
    ASSERT_TRUE(m_program.WaitForEnd(&code));
}

TEST_F(TornavelRun, ASecondProgramOnTheSamePortEndsWithoutTakingIt)
{
    m_program.WriteOrgFile("backupPeriod.xml", WeekXml(2));
    ASSERT_TRUE(m_program.Start(QStringLiteral("TimeRecord")));
    QProcess second;
    second.start(m_program.ProgramPath(), {QStringLiteral("admin"), QStringLiteral("TimeRecord")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_EQ(m_program.Send("qprocess::status"), "qprocess::start");
    ASSERT_EQ(m_program.Send("qprocess::quite"), "qprocess::quite");
    int code = -2;
    ASSERT_TRUE(m_program.WaitForEnd(&code));
}

// The free room below which the program takes its disk as full.
constexpr qint64 kLeastFreeBytes = 8 * 1024 * 1024;

// A local user of its own for a test, removed again afterwards.
class OtherUser {
public:
    OtherUser()
    {
        std::system(("useradd --system --no-create-home --shell /usr/sbin/nologin " + std::string(kName) +
                     " >/dev/null 2>&1").c_str());
        if (const passwd* entry = getpwnam(kName)) {
            m_uid = entry->pw_uid;
            m_gid = entry->pw_gid;
        }
    }
    ~OtherUser() { std::system(("userdel " + std::string(kName) + " >/dev/null 2>&1").c_str()); }
    bool Exists() const { return m_uid > 0 && m_uid != getuid(); }

    enum Outcome { Answered = 0, Closed = 1, NoConnection = 2, NoEnd = 3 };
    // Sends one line to the port as this user (a child process that takes the user's ids) and tells
    // what came back within `ms`.
    Outcome Send(quint16 port, const char* line, int ms) const
    {
        const pid_t child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(m_gid) != 0 || setuid(m_uid) != 0)
                _exit(NoConnection);
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
                _exit(NoConnection);
            const size_t length = strlen(line);
            if (write(fd, line, length) != ssize_t(length) || write(fd, "\n", 1) != 1)
                _exit(Closed);
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, ms) != 1)
                _exit(NoEnd);
            char answer[64];
            _exit(read(fd, answer, sizeof(answer)) > 0 ? Answered : Closed);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? Outcome(WEXITSTATUS(status)) : NoConnection;
    }

private:
    static constexpr const char* kName = "rurivi-peer";
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// One command as the client sends it: its answer within the client's 5 s bound, empty without one.
QByteArray SendWithinTheClientsBound(quint16 port, const QByteArray& command)
{
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return QByteArray();
    socket.write(command + '\n');
    while (!socket.canReadLine() && clock.elapsed() < 5000)
        socket.waitForReadyRead(int(5000 - clock.elapsed()));
    QByteArray line = socket.canReadLine() ? socket.readLine() : QByteArray();
    line.chop(1);
    return line;
}

qint64 TotalSize(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    return total;
}

// Another local user's pause and quit are refused and the recording goes on; an idle connection is
// closed within a few seconds; 1,100 idle connections leave the client's own pause answered within its
// bound.
TEST_F(TornavelRun, OnlyItsOwnUserIsAnsweredAndIdleConnectionsDoNotShutTheClientOut)
{
    OtherUser other;
    ASSERT_TRUE(other.Exists()) << "no second local user could be made";
    m_program.WriteOrgFile("backupPeriod.xml", WeekXml(4));
    ASSERT_TRUE(m_program.Start(QStringLiteral("TimeRecord")));
    ASSERT_TRUE(WaitFor([&] { return GrownFiles(m_program.RecordFiles(), 2); }));

    for (const char* command : {"qprocess::pause", "qprocess::quite", "qprocess::status"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(other.Send(m_program.Port(), command, 10000), OtherUser::Closed);
    }
    EXPECT_EQ(m_program.Process().state(), QProcess::Running);
    EXPECT_EQ(m_program.Send("qprocess::status"), "qprocess::start");
    const qint64 size = TotalSize(m_program.RecordFiles());
    EXPECT_TRUE(WaitFor([&] { return TotalSize(m_program.RecordFiles()) > size + 20000; }));
    EXPECT_EQ(m_program.RecordFiles().size(), 2);

    // An idle connection is closed by the program.
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, m_program.Port());
    ASSERT_TRUE(idle.waitForConnected(5000));
    QElapsedTimer open;
    open.start();
    EXPECT_TRUE(WaitFor([&] { return !idle.waitForReadyRead(100) && idle.state() == QAbstractSocket::UnconnectedState; }, 30));
    EXPECT_LT(open.elapsed(), 20000);

    // 1,100 connections that say nothing, then the client's pause.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<int> quiet;
    for (int i = 0; i < 1100; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0) << "connection " << i;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_program.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        quiet.push_back(fd);
    }
    EXPECT_EQ(SendWithinTheClientsBound(m_program.Port(), "qprocess::pause"), "qprocess::pause");
    for (int fd : quiet)
        close(fd);
    ASSERT_EQ(m_program.Send("qprocess::quite"), "qprocess::quite");
    int code = -2;
    ASSERT_TRUE(m_program.WaitForEnd(&code));
    QFile log(m_program.OrgFolder() + "/tornavel.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("a command connection of another user ("));
}

// Sends `count` copies of `line` on one connection, then a status command, reading the answers as
// they come until the status is answered; the number of answers to `line`, -1 without that end.
int Flood(quint16 port, const QByteArray& line, int count)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return -1;
    QByteArray batch;
    for (int i = 0; i < 500; ++i)
        batch += line + '\n';
    QByteArray answers;
    for (int sent = 0; sent < count; sent += 500) {
        socket.write(batch);
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(10000))
            answers += socket.readAll();
        answers += socket.readAll();
    }
    socket.write("qprocess::status\n");
    while (!answers.endsWith("qprocess::start\n") && !answers.endsWith("qprocess::pause\n"))
        if (!socket.waitForReadyRead(30000))
            return -1;
        else
            answers += socket.readAll();
    return answers.count('\n') - 1;
}

// 20,000 restarts in a burst split each file about once a second, not 20,000 times, and the log is
// moved aside at its size bound instead of growing without end.
TEST_F(TornavelRun, AFloodOfCommandsKeepsTheFilesAndTheLogBounded)
{
    m_program.WriteOrgFile("backupPeriod.xml", WeekXml(4));
    ASSERT_TRUE(m_program.Start(QStringLiteral("TimeRecord")));
    ASSERT_TRUE(WaitFor([&] { return m_program.RecordFiles().size() == 2; }));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Flood(m_program.Port(), "qprocess::restart", 20000), 20000);
    const int seconds = int(clock.elapsed() / 1000) + 1;
    // The last of the burst is carried out a second later.
    QThread::msleep(1500);
    EXPECT_EQ(m_program.Send("qprocess::status"), "qprocess::start");
    const int files = m_program.RecordFiles().size();
    EXPECT_LE(files, 2 * (seconds + 3)) << "in " << seconds << " s";
    EXPECT_GE(files, 4);   // the burst did restart

    // 60,000 lines that are no command: the log is moved aside at 2 MiB.
    EXPECT_EQ(Flood(m_program.Port(), "no such command", 60000), 0);
    EXPECT_EQ(m_program.Send("qprocess::status"), "qprocess::start");
    const QString log = m_program.OrgFolder() + "/tornavel.log";
    const qint64 bound = 2 * 1024 * 1024 + 512;
    EXPECT_TRUE(QFileInfo::exists(log + ".1"));
    EXPECT_LE(QFileInfo(log).size(), bound);
    EXPECT_LE(QFileInfo(log + ".1").size(), bound);
    EXPECT_GT(QFileInfo(log + ".1").size(), 1024 * 1024);
    ASSERT_EQ(m_program.Send("qprocess::quite"), "qprocess::quite");
    int code = -2;
    ASSERT_TRUE(m_program.WaitForEnd(&code));
}

QByteArray LogOf(const TornavelProgram& program)
{
    QFile log(program.OrgFolder() + "/tornavel.log");
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// Motion on channel 1 and the alarm input 2 raised for 10 s: a program whose week is MD records
// channel 1 alone, one whose week is Alarm channel 2 alone, each file from the event's start for the
// link packet time (1 minute), longer than the event itself.
TEST_F(TornavelRun, MotionAndAlarmPeriodsRecordTheirChannelOnItsEventForTheLinkPacketTime)
{
    TornavelProgram alarmProgram;
    alarmProgram.WriteOrgFile("data.xml", DataXml(m_devsim.Find("dvr").port));
    alarmProgram.WriteOrgFile("backup.xml", kBackupXml);
    alarmProgram.WriteConfig();
    m_program.WriteOrgFile("backupPeriod.xml", WeekXml(2));
    alarmProgram.WriteOrgFile("backupPeriod.xml", WeekXml(1));
    ASSERT_TRUE(m_program.Start(QStringLiteral("TimeRecord")));
    ASSERT_TRUE(alarmProgram.Start(QStringLiteral("TimeRecord")));
    // Logged in, so that the events come; nothing recorded before them.
    ASSERT_TRUE(WaitFor([&] { return LogOf(m_program).contains("logged in to Hall") &&
                                     LogOf(alarmProgram).contains("logged in to Hall"); }));
    QThread::msleep(1500);
    EXPECT_TRUE(m_program.RecordFiles().isEmpty());
    EXPECT_TRUE(alarmProgram.RecordFiles().isEmpty());

    const uint32_t begin = uint32_t(QDateTime::currentSecsSinceEpoch());
    ASSERT_EQ(m_devsim.Control("alarm dvr 0 4 0").front().rfind("OK", 0), 0u);   // motion, channel 1
    ASSERT_EQ(m_devsim.Control("alarm dvr 1 1 0").front().rfind("OK", 0), 0u);   // alarm input 2
    struct Case {
        const char* week;
        TornavelProgram* program;
        int channel;   // the one recorded, from 0
    };
    const Case cases[] = {{"MD", &m_program, 0}, {"Alarm", &alarmProgram, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week);
        EXPECT_TRUE(WaitFor([&] { return GrownFiles(c.program->RecordFiles(), 1); }, 20)) << LogOf(*c.program).toStdString();
        ASSERT_EQ(c.program->RecordFiles().size(), 1);
        EXPECT_TRUE(QFileInfo(c.program->RecordFiles()[0]).fileName().startsWith(QStringLiteral("00_Hall_%1_").arg(c.channel + 1)));
    }
    QThread::msleep(10000 - std::min<qint64>(10000, (QDateTime::currentSecsSinceEpoch() - begin) * 1000));
    m_devsim.Control("alarm dvr 0 4 1");
    m_devsim.Control("alarm dvr 1 1 1");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.week);
        CRecordIndexDB index;
        ASSERT_TRUE(index.OpenFile(c.program->OrgFolder() + "/StoryageInfo.db"));
        // Closed at the end of the link packet time, well after the event ended.
        std::list<RECORD_FILE_INFO> found;
        EXPECT_TRUE(WaitFor([&] { return !(found = LocalSearch(index, c.channel)).empty(); }, 120))
            << LogOf(*c.program).toStdString();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_LE(found.front().startTime, begin + 5);
        EXPECT_GE(found.front().endTime, begin + 58);
        EXPECT_LE(found.front().endTime, begin + 90);
        EXPECT_TRUE(LocalSearch(index, 1 - c.channel).empty());
        EXPECT_EQ(c.program->RecordFiles().size(), 1);
        ASSERT_EQ(c.program->Send("qprocess::quite"), "qprocess::quite");
        int code = -2;
        ASSERT_TRUE(c.program->WaitForEnd(&code));
    }
}

// A small file system of its own at `path` for the life of the object (tmpfs; needs root).
class SmallDisk {
public:
    SmallDisk(const QString& path, int mebibytes) : m_path(path)
    {
        QDir().mkpath(path);
        const std::string options = "size=" + std::to_string(mebibytes) + "m";
        m_mounted = mount("tmpfs", path.toUtf8().constData(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(m_path.toUtf8().constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    qint64 Free() const
    {
        struct statvfs info {};
        return statvfs(m_path.toUtf8().constData(), &info) == 0 ? qint64(info.f_bavail) * qint64(info.f_frsize) : -1;
    }
    // Fills the disk with a file that is no backup until `left` bytes are free.
    bool FillUntil(qint64 left) const
    {
        QFile filler(m_path + "/filler.bin");
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(64 * 1024, 'x');
        while (Free() > left + block.size())
            if (filler.write(block) != block.size() || !filler.flush())
                return false;
        return true;
    }

private:
    QString m_path;
    bool m_mounted = false;
};

// The record folder's disk runs short while two channels record: with covering the oldest closed
// backups are removed and the recording goes on; without it the recording stops and says so.
TEST_F(TornavelRun, AFullDiskIsCoveredByRemovingTheOldestBackupsOrStopsTheRecording)
{
    for (const bool cover : {true, false}) {
        SCOPED_TRACE(cover ? "covering on" : "covering off");
        TornavelProgram program;
        program.WriteOrgFile("data.xml", DataXml(m_devsim.Find("dvr").port));
        program.WriteOrgFile("backup.xml", QByteArray(kBackupXml).replace("Cover=\"0\"", cover ? "Cover=\"1\"" : "Cover=\"0\""));
        program.WriteOrgFile("backupPeriod.xml", WeekXml(4));
        program.WriteConfig();
        SmallDisk disk(program.RecordFolder(), 40);
        if (!disk.Mounted())
            GTEST_SKIP() << "no small file system can be mounted here (needs root)";
        ASSERT_TRUE(program.Start(QStringLiteral("TimeRecord")));
        ASSERT_TRUE(WaitFor([&] { return GrownFiles(program.RecordFiles(), 2); }));
        // Two restarts: four closed, indexed backups and two open files.
        for (int files : {4, 6}) {
            ASSERT_EQ(program.Send("qprocess::restart"), "qprocess::restart");
            ASSERT_TRUE(WaitFor([&] { return GrownFiles(program.RecordFiles(), files); })) << LogOf(program).toStdString();
        }
        const QStringList before = program.RecordFiles();
        CRecordIndexDB index;
        ASSERT_TRUE(index.OpenFile(program.OrgFolder() + "/StoryageInfo.db"));
        ASSERT_EQ(LocalSearch(index, 0).size() + LocalSearch(index, 1).size(), 4u);

        ASSERT_TRUE(disk.FillUntil(kLeastFreeBytes + 32 * 1024));
        if (cover) {
            // The oldest go, the open files grow on.
            ASSERT_TRUE(WaitFor([&] { return LogOf(program).contains("to make room"); }, 120)) << LogOf(program).toStdString();
            const qint64 size = TotalSize(program.RecordFiles());
            EXPECT_TRUE(WaitFor([&] { return TotalSize(program.RecordFiles()) > size + 20000; }));
            const QStringList after = program.RecordFiles();
            EXPECT_FALSE(after.contains(before[0]));
            EXPECT_TRUE(after.contains(before.last()));
            size_t indexed = LocalSearch(index, 0).size() + LocalSearch(index, 1).size();
            EXPECT_EQ(indexed, size_t(after.size() - 2));
            EXPECT_EQ(program.Send("qprocess::status"), "qprocess::start");
        } else {
            // Everything is closed and indexed, nothing removed, and the client is told.
            ASSERT_TRUE(WaitFor([&] { return LogOf(program).contains("is full and covering is off"); }, 120))
                << LogOf(program).toStdString();
            EXPECT_TRUE(WaitFor([&] { return LocalSearch(index, 0).size() + LocalSearch(index, 1).size() == 6u; }));
            EXPECT_EQ(program.RecordFiles(), before);
            // The report follows at the end of the program's turn.
            EXPECT_TRUE(WaitFor([&] {
                QFile state(program.OrgFolder() + "/tornavel.state");
                return state.open(QIODevice::ReadOnly) && state.readAll().contains("unrecorded 3 0 full");
            }));
        }
        ASSERT_EQ(program.Send("qprocess::quite"), "qprocess::quite");
        int code = -2;
        ASSERT_TRUE(program.WaitForEnd(&code));
    }
}

}  // namespace
