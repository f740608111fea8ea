#include "CCommandServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// A client that never ends its line cannot make the program hold more than this.
constexpr qint64 kLongestLine = 256;

}  // namespace

CCommandServer::CCommandServer(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &CCommandServer::OnConnection);
}

bool CCommandServer::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void CCommandServer::OnConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void CCommandServer::OnReadable(QTcpSocket* socket)
{
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine();
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray answer = m_handler(line);
        if (!answer.isEmpty())
            socket->write(answer + '\n');
    }
    if (socket->bytesAvailable() > kLongestLine)
        socket->abort();
}
