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

// Takes the client's connections and answers every command line with `reply` (nothing when empty).
class LineServer : public QObject {
public:
    LineServer()
    {
        listen.listen(QHostAddress::LocalHost, 0);
        connect(&listen, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = listen.nextPendingConnection()) {
                ++connections;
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
    QStringList lines;
    int connections = 0;
    int closed = 0;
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
