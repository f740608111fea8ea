// A stand-in for the backup program in the backup client's tests; not part of the client.
// Appends its arguments as one line to $STANDIN_ARGS. With $STANDIN_EXIT it ends with that code after
// $STANDIN_DELAY ms. With $STANDIN_PORT it listens on 127.0.0.1 at that port (and only then writes the
// arguments line), logs every command line to $STANDIN_LOG, answers each command with its own line
// ("qprocess::status" with "qprocess::start"), closes the connection after answering "qprocess::quite"
// and then ends with 0 ($STANDIN_QUIT_DELAY ms later) unless $STANDIN_STAY is set. Otherwise it runs until it is killed.
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

static void AppendLine(const QByteArray& variable, const QByteArray& line)
{
    const QString path = QString::fromLocal8Bit(qgetenv(variable.constData()));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::Append))
        return;
    file.write(line + "\n");
}

static void Answer(QTcpSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        AppendLine("STANDIN_LOG", line.trimmed());
        if (line == "qprocess::quite\n") {
            socket->write(line);
            socket->disconnectFromHost();
            // Closing its files takes the program $STANDIN_QUIT_DELAY ms; a clean end is logged.
            if (qEnvironmentVariableIsEmpty("STANDIN_STAY"))
                QTimer::singleShot(qEnvironmentVariableIntValue("STANDIN_QUIT_DELAY"), qApp, [] {
                    AppendLine("STANDIN_LOG", "ended");
                    QCoreApplication::exit(0);
                });
            return;
        }
        socket->write(line == "qprocess::status\n" ? QByteArray("qprocess::start\n") : line);
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QByteArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments += (i > 1 ? " " : "") + QByteArray(argv[i]);
    if (!qEnvironmentVariableIsEmpty("STANDIN_EXIT")) {
        AppendLine("STANDIN_ARGS", arguments);
        const int code = qEnvironmentVariableIntValue("STANDIN_EXIT");
        const int delay = qEnvironmentVariableIntValue("STANDIN_DELAY");
        QTimer::singleShot(delay, &app, [code] { QCoreApplication::exit(code); });
        return app.exec();
    }
    QTcpServer server;
    if (!qEnvironmentVariableIsEmpty("STANDIN_PORT")) {
        const auto port = static_cast<quint16>(qEnvironmentVariableIntValue("STANDIN_PORT"));
        if (!server.listen(QHostAddress::LocalHost, port))
            return 9;
        QObject::connect(&server, &QTcpServer::newConnection, [&server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { Answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    AppendLine("STANDIN_ARGS", arguments);
    return app.exec();
}
