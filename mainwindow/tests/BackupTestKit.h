#pragma once
// What the backup client's tests run against: the stand-in program under a name of this test process
// (so that the client's "already running" look sees only this process's copies), a line server in
// the test process, and a host that records what the client tells it.

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "mainwindow/CClient.h"
#include "mainwindow/IBackupClientHost.h"

class StandInProgram {
public:
    StandInProgram()
    {
        path = dir.filePath(QStringLiteral("tv%1").arg(getpid()));
        QFile::copy(QStringLiteral(RURIVI_TORNAVEL_STANDIN), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("STANDIN_ARGS", dir.filePath("args.txt").toLocal8Bit());
        qputenv("STANDIN_LOG", dir.filePath("log.txt").toLocal8Bit());
    }
    ~StandInProgram()
    {
        for (const char* name : {"STANDIN_ARGS", "STANDIN_LOG", "STANDIN_EXIT", "STANDIN_DELAY", "STANDIN_PORT",
                                 "STANDIN_STAY", "STANDIN_QUIT_DELAY"})
            qunsetenv(name);
    }
    // One line per start of the program: its arguments.
    QStringList Invocations() const { return Lines("args.txt"); }
    // The command lines the program received.
    QStringList Commands() const { return Lines("log.txt"); }

    QTemporaryDir dir;
    QString path;

private:
    QStringList Lines(const char* name) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

// A port nothing listens on right now.
inline quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Takes the client's connections and answers every command line with `reply` (nothing when empty);
// with `closeAtOnce` it closes each connection as soon as it has taken it.
class LineServer : public QObject {
public:
    LineServer()
    {
        listen.listen(QHostAddress::LocalHost, 0);
        connect(&listen, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = listen.nextPendingConnection()) {
                ++connections;
                if (closeAtOnce) {
                    ++closed;
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    while (socket->canReadLine()) {
                        lines << QString::fromUtf8(socket->readLine());
                        if (!reply.isEmpty())
                            socket->write(reply);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++closed;
                    socket->deleteLater();
                });
            }
        });
    }
    quint16 Port() const { return listen.serverPort(); }

    QTcpServer listen;
    QByteArray reply;
    bool closeAtOnce = false;
    QStringList lines;
    int connections = 0;
    int closed = 0;
};

// A port whose listener never takes a connection and whose queue is full: a connect to it hangs.
class FullListener {
public:
    FullListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(m_listener, 0);
        ::fcntl(m_listener, F_SETFL, O_NONBLOCK);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // The one place in the queue is taken.
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        m_filler.waitForConnected(3000);
    }
    ~FullListener()
    {
        for (int fd : m_taken)
            ::close(fd);
        ::close(m_listener);
    }
    quint16 Port() const { return m_port; }
    // Takes the connection that waits in the queue, without waiting; -1 when none does. Taking the
    // filler makes room for one more.
    int Take()
    {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
        if (fd >= 0)
            m_taken << fd;
        return fd;
    }

private:
    QList<int> m_taken;
    int m_listener = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};

class RecordingBackupHost : public IBackupClientHost {
public:
    void BackupStatusChanged() override { ++statusChanges; }
    void CloseAfterBackup(bool exitLoop) override { closes << exitLoop; }
    void ShowBackupMessage(const QString& text) override { messages << text; }

    int statusChanges = 0;
    QList<bool> closes;
    QStringList messages;
};

inline CClient::Settings BackupSettings(const QString& program, quint16 port, int quitGraceSeconds = 45)
{
    CClient::Settings settings;
    settings.program = program;
    settings.port = port;
    settings.quitGraceSeconds = quitGraceSeconds;
    return settings;
}
