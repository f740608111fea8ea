#pragma once
// The host control channel: a local socket server named after the host's channel name. The host
// keeps the client alive with heartbeats and drives the main window; the client answers
// heartbeats and reports device login states. A silent host ends the process with 222.

#include <cstdint>
#include <map>

#include <QJsonObject>
#include <QLocalServer>
#include <QPointer>

#include "app/CHostMessageSplitter.h"

class QLocalSocket;

class IPCServer : public QLocalServer {
    Q_OBJECT
public:
    static constexpr int kExitClosed = 999;
    static constexpr int kExitHostSilent = 222;
    static constexpr int kWatchdogMs = 2000;
    static constexpr uint32_t kSilenceLimitMs = 10000;

    // Starts the watchdog; the first channel made becomes the process-wide one.
    explicit IPCServer(QObject* parent = nullptr);
    ~IPCServer() override;

    // The process-wide channel, null before start-up made it. Any thread.
    static IPCServer* Instance();

    // Listens under `name` + "webcontrol", reachable only by processes of the same user.
    bool Listen(const QString& name);

    // One message to the host's newest connection, from any thread; dropped without a connection.
    void SendMsg(const QString& text);

    // More than the limit since the last activity, across the tick counter's wrap.
    static bool HostSilentTooLong(uint32_t lastActivity, uint32_t now);
    // The message as the debug output shows it: passwords masked.
    static QString LoggedText(const QJsonObject& message);

signals:
    void sigMessage(QString text);

public slots:
    void onNewConnection();
    void onReadyRead();
    void onCommand();
    void onMessage(QString text);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void HandleMessage(int index, const QByteArray& piece);
    void RunCommand(const QString& type, const QJsonObject& message, const QByteArray& piece);
    void WriteToHost(const QByteArray& bytes);
    [[noreturn]] void EndProcess(int code);
    void Touch();

    uint32_t m_lastActivity = 0;
    QPointer<QLocalSocket> m_current;
    std::map<QLocalSocket*, CHostMessageSplitter> m_splitters;
    int m_watchdog = 0;
};
