// A stand-in for the client in the host's tests: listens on "<name>webcontrol", echoes heartbeats,
// reports one login state after "VAD_AddDevice" and ends with 999 on "VAD_Close". With
// FAKE_CLIENT_DEAF=1 it ignores every command, as a hung client would.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 0;
    const bool deaf = qEnvironmentVariable("FAKE_CLIENT_DEAF") == QLatin1String("1");
    QLocalServer server;
    QLocalServer::removeServer(QString::fromLocal8Bit(argv[1]) + "webcontrol");
    if (!server.listen(QString::fromLocal8Bit(argv[1]) + "webcontrol"))
        return 222;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [socket, deaf] {
            for (const QByteArray& piece : socket->readAll().split(';')) {
                const QString type = QJsonDocument::fromJson(piece).object().value("type").toString();
                if (deaf || type.isEmpty())
                    continue;
                if (type == "heartbeat")
                    socket->write(piece);
                else if (type == "VAD_AddDevice")
                    socket->write(R"({"cmd":"VAD_Login","state":2})");
                else if (type == "VAD_Close")
                    ::exit(999);
            }
        });
    });
    return app.exec();
}
