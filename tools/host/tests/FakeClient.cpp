// A stand-in for the client in the host's tests: listens on "<name>webcontrol" in the private socket
// folder, echoes heartbeats, reports one login state after "VAD_AddDevice" and ends with 999 on
// "VAD_Close". With FAKE_CLIENT_DEAF=1 it ignores every command, as a hung client would; with FAKE_CLIENT_LATE_MS=N it
// takes only heartbeats for its first N ms, as the client does until its main window exists.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/Platform.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 0;
    const bool deaf = qEnvironmentVariable("FAKE_CLIENT_DEAF") == QLatin1String("1");
    const qint64 lateMs = qEnvironmentVariableIntValue("FAKE_CLIENT_LATE_MS");
    QElapsedTimer started;
    started.start();
    QLocalServer server;
    const QString path = QString::fromStdString(platform::PrivateSocketPath(argv[1] + std::string("webcontrol")));
    QLocalServer::removeServer(path);
    if (path.isEmpty() || !server.listen(path))
        return 222;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [socket, deaf, lateMs, &started] {
            for (const QByteArray& piece : socket->readAll().split(';')) {
                const QString type = QJsonDocument::fromJson(piece).object().value("type").toString();
                if (deaf || type.isEmpty())
                    continue;
                if (type == "heartbeat")
                    socket->write(piece);
                else if (type == "VAD_Close")
                    ::exit(999);
                else if (type == "VAD_AddDevice" && started.elapsed() >= lateMs)
                    socket->write(R"({"cmd":"VAD_Login","state":2})");
            }
        });
    });
    return app.exec();
}
