#pragma once
// The line protocol on 127.0.0.1: every line a client writes is one command, answered with one
// line. Lines are split as they arrive, so two commands in one packet get two answers.

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

class CCommandServer : public QObject {
    Q_OBJECT
public:
    // The answer line (without its line feed) to a command line; empty for no answer.
    using Handler = std::function<QByteArray(const QByteArray& command)>;

    explicit CCommandServer(Handler handler, QObject* parent = nullptr);
    bool Listen(quint16 port);
    QString ErrorText() const { return m_server.errorString(); }

private:
    void OnConnection();
    void OnReadable(QTcpSocket* socket);

    Handler m_handler;
    QTcpServer m_server;
};
