#pragma once
// The line protocol on 127.0.0.1: every line a client writes is one command, answered with one
// line. Lines are split as they arrive, so two commands in one packet get two answers. Only
// processes of the program's own user are answered (the owner of the peer's socket); the others
// are closed at once. Connections are bounded: an idle one is closed after a few seconds, and when
// the bound is reached the one idle longest makes room for the newcomer.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <map>
#include <set>

class QTcpSocket;

class CCommandServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostConnections = 32;
    static constexpr int kIdleMs = 3000;

    // The answer line (without its line feed) to a command line; empty for no answer.
    using Handler = std::function<QByteArray(const QByteArray& command)>;
    // Told of each connection refused because another user holds it (its uid, -1 when unknown).
    using RefusalHandler = std::function<void(qint64 uid)>;

    explicit CCommandServer(Handler handler, QObject* parent = nullptr);
    bool Listen(quint16 port);
    QString ErrorText() const { return m_server.errorString(); }
    void OnRefusal(RefusalHandler handler) { m_refused = std::move(handler); }
    int Connections() const { return int(m_lastHeard.size()); }

private:
    void OnConnection();
    bool FromOwnUser(QTcpSocket* socket, qint64* uid) const;
    void OnReadable(QTcpSocket* socket);
    void CloseIdle();
    void MakeRoom();
    void Drop(QTcpSocket* socket);

    Handler m_handler;
    RefusalHandler m_refused;
    QTcpServer m_server;
    QTimer m_idleCheck;
    QElapsedTimer m_clock;
    std::map<QTcpSocket*, qint64> m_lastHeard;   // open connections → when they last spoke (ms)
    // Connections whose peer is looked up at their first line: one that never speaks costs no look-up,
    // so a flood of silent connections cannot make every accept read the whole socket table.
    std::set<QTcpSocket*> m_unchecked;
};
