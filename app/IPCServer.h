#pragma once
// The host control channel: a local socket server named after the host's channel name. The host
// keeps the client alive with heartbeats and drives the main window; the client answers
// heartbeats and reports device login states. A silent host ends the process with 222.
//
// The socket lies in this user's private socket folder, and a peer of another user is refused.
// Connections are bounded in number, in the time to their first command and in what they leave
// unread, so that no peer can wear the channel out.

#include <cstdint>
#include <map>

#include <QJsonObject>
#include <QLocalServer>
#include <QPointer>
#include <QRect>

#include "app/CHostMessageSplitter.h"
#include "platform/Platform.h"

class CHostMainWindow;
class QLocalSocket;

class IPCServer : public QLocalServer {
    Q_OBJECT
public:
    static constexpr int kExitClosed = 999;
    static constexpr int kExitHostSilent = 222;
    static constexpr int kWatchdogMs = 2000;
    static constexpr uint32_t kSilenceLimitMs = 10000;
    // More connections at once are closed as they come.
    static constexpr int kMaxConnections = 8;
    // A connection that has sent no command this long after it was made is closed.
    static constexpr uint32_t kFirstCommandMs = 5000;
    // A host that leaves more unread is dropped.
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;

    // Starts the watchdog; the first channel made becomes the process-wide one.
    explicit IPCServer(QObject* parent = nullptr);
    ~IPCServer() override;

    // The process-wide channel, null before start-up made it. Any thread.
    static IPCServer* Instance();

    // Listens on `name` + "webcontrol" in this user's private socket folder.
    bool Listen(const QString& name);
    // Where the channel named `name` listens; empty when it cannot (no safe folder, not a plain name).
    static QString SocketPath(const QString& name);

    // One message to the host's newest connection, from any thread; dropped without a connection.
    void SendMsg(const QString& text);

    // The host's device hand-over ("VAD_AddDevice", "VAD_ClrDevice") is the data store's work: start-up
    // names its two functions here before the channel listens. Unset, the two commands are ignored.
    using AddDevicesFn = void (*)(const QJsonObject& command, CHostMainWindow& window);
    using ClearDevicesFn = void (*)(CHostMainWindow& window);
    static void SetDeviceHandOver(AddDevicesFn add, ClearDevicesFn clear);

    // More than the limit since the last activity, across the tick counter's wrap.
    static bool HostSilentTooLong(uint32_t lastActivity, uint32_t now);
    // The message as the debug output shows it: the value of every password-like key masked.
    static QString LoggedText(const QJsonObject& message);
    // Whether a connection made at `accepted` that has sent no command yet is closed at `now`; one
    // that has spoken stays however quiet it is later (it may be the one replies go to).
    static bool NeverSpokeInTime(bool spoke, uint32_t accepted, uint32_t now);
    // Whether a main-window rectangle stays within what screens of that area can show: no side
    // longer than theirs, no corner farther off than their size.
    static bool FitsScreens(int x, int y, int width, int height, const QRect& screens);

signals:
    void sigMessage(QString text);

public slots:
    void onNewConnection();
    void onReadyRead();
    void onCommand();
    void onMessage(QString text);

protected:
    void incomingConnection(quintptr socketDescriptor) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Connection {
        CHostMessageSplitter splitter;
        uint32_t accepted = 0;
        bool spoke = false;
    };

    bool ListenAt(const QString& path);
    void HandleMessage(Connection& connection, int index, const QByteArray& piece);
    void RunCommand(const QString& type, const QJsonObject& message, const QByteArray& piece);
    void Resize(const QJsonObject& message);
    void WriteToHost(const QByteArray& bytes);
    void CloseSilentConnections(uint32_t now);
    void KeepListening();
    [[noreturn]] void EndProcess(int code);
    void Touch();

    uint32_t m_lastActivity = 0;
    QPointer<QLocalSocket> m_current;
    std::map<QLocalSocket*, Connection> m_connections;
    int m_watchdog = 0;
    QString m_path;
    platform::LocalSocketFile m_socketFile;
};
