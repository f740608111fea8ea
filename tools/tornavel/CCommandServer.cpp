/*
 * Serves newline-ended commands on a loopback port, passing each line to one handler and writing
 * back its answer. A connection's owner is checked when it first becomes readable, before any line
 * reaches the handler. The map of last-heard times holds the live connections and drives both the
 * idle timeout and the choice of which to drop when the table is full.
 */
#include "CCommandServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <unistd.h>

#include "platform/Platform.h"

namespace {

// A client that never ends its line cannot make the program hold more than this.
constexpr qint64 kLongestLine = 256;
// Nor one that never reads its answers: its lines wait, unread, until they have gone out.
constexpr qint64 kMostUnread = 64 * 1024;
constexpr qint64 kReadBuffer = 16 * 1024;
// Room for a burst of connections while they are taken in turn: Qt's own listener leaves 50, after
// which the system drops new ones and their senders wait a second or more to try again, the client
// included.
constexpr int kListenBacklog = 4096;

}  // namespace

CCommandServer::CCommandServer(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    m_server.setMaxPendingConnections(kMostConnections);
    connect(&m_server, &QTcpServer::newConnection, this, &CCommandServer::OnConnection);
    m_clock.start();
    connect(&m_idleCheck, &QTimer::timeout, this, &CCommandServer::CloseIdle);
    // Checking four times per idle period means a silent connection is dropped after roughly one
    // to one and a quarter periods.
    m_idleCheck.start(kIdleMs / 4);
}

bool CCommandServer::Listen(quint16 port)
{
    const int fd = platform::ListenLoopbackTcp(port, kListenBacklog);
    if (fd < 0)
        return false;
    // Once adopted, the descriptor belongs to the Qt server; if adoption fails it is still ours to
    // close.
    if (m_server.setSocketDescriptor(fd))
        return true;
    ::close(fd);
    return false;
}

// The peer's end of the connection is passed first, then ours. When the lookup fails, uid stays -1
// and the connection counts as foreign.
bool CCommandServer::FromOwnUser(QTcpSocket* socket, qint64* uid) const
{
    uint32_t owner = 0;
    *uid = -1;
    if (!platform::LoopbackTcpPeerUser(socket->peerAddress().toIPv4Address(), socket->peerPort(),
                                       socket->localAddress().toIPv4Address(), socket->localPort(), &owner))
        return false;
    *uid = owner;
    return owner == platform::EffectiveUserId();
}

void CCommandServer::OnConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (int(m_lastHeard.size()) >= kMostConnections)
            MakeRoom();
        m_lastHeard[socket] = m_clock.elapsed();
        m_unchecked.insert(socket);
        socket->setReadBufferSize(kReadBuffer);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        // Lines held back by the unread-answer limit bring no new readyRead, so sent bytes must
        // resume the reading.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_lastHeard.erase(socket);
            m_unchecked.erase(socket);
            socket->deleteLater();
        });
    }
}

void CCommandServer::OnReadable(QTcpSocket* socket)
{
    if (m_unchecked.count(socket)) {
        qint64 uid = -1;
        if (!FromOwnUser(socket, &uid)) {
            Drop(socket);
            if (m_refused)
                m_refused(uid);
            return;
        }
        m_unchecked.erase(socket);
    }
    m_lastHeard[socket] = m_clock.elapsed();
    while (socket->canReadLine() && socket->bytesToWrite() < kMostUnread) {
        QByteArray line = socket->readLine();
        // readLine keeps the newline: "abc\r\n" loses both end characters and reaches the handler
        // as "abc".
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray answer = m_handler(line);
        if (!answer.isEmpty())
            socket->write(answer + '\n');
    }
    // Only an unfinished line counts here: 256 bytes without a newline are tolerated, 257 are not.
    // Complete lines waiting for answers to drain do not cause a drop.
    if (socket->bytesAvailable() > kLongestLine && !socket->canReadLine())
        Drop(socket);
}

void CCommandServer::CloseIdle()
{
    const qint64 now = m_clock.elapsed();
    // Collected first, because Drop erases from the map being walked.
    std::vector<QTcpSocket*> idle;
    for (const auto& [socket, heard] : m_lastHeard)
        if (now - heard >= kIdleMs)
            idle.push_back(socket);
    for (QTcpSocket* socket : idle)
        Drop(socket);
}

void CCommandServer::Drop(QTcpSocket* socket)
{
    m_lastHeard.erase(socket);
    m_unchecked.erase(socket);
    // Signals are cut before abort(), which would otherwise emit disconnected and run the cleanup
    // handler as well.
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

// Scans for the smallest last-heard time; an empty map drops nothing.
void CCommandServer::MakeRoom()
{
    auto oldest = m_lastHeard.begin();
    for (auto it = m_lastHeard.begin(); it != m_lastHeard.end(); ++it)
        if (it->second < oldest->second)
            oldest = it;
    if (oldest != m_lastHeard.end())
        Drop(oldest->first);
}
