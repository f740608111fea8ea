#pragma once
// The host's end of the client's control channel: connects to "<name>webcontrol" in this user's private
// socket folder (again and again until the client listens, and again when a new instance takes the name),
// keeps the client alive with heartbeats and sends the "VAD_*" commands. A listener of another user is
// never spoken to. The client's reports are JSON objects with nothing between them; they are put together
// across reads.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>
#include <QRect>
#include <QTimer>

#include "CReportSplitter.h"

class CHostChannel : public QObject
{
    Q_OBJECT
public:
    explicit CHostChannel(QObject* parent = nullptr);
    ~CHostChannel() override;

    // Starts connecting to the client's channel; heartbeatMs is the heartbeat period once connected.
    void Open(const QString& name, int heartbeatMs = 2000, int retryMs = 200);
    void Close();
    bool IsConnected() const;
    // The process at the other end while connected, else 0.
    qint64 ClientPid() const { return m_clientPid; }

    // Each command is one JSON object followed by ";"; false when there is no connection to send it on.
    bool SendCreate(quint64 window);
    bool SendResize(const QRect& rect);
    bool SendShow();
    bool SendHide();
    bool SendSwitchTab(int tab);
    bool SendAddDevices(const QJsonArray& devices);
    bool SendClearDevices();
    bool SendClose();

signals:
    void sig_Connected();
    // A connection was made and dropped at once: its listener is not this user's, or cannot be told.
    void sig_Refused(const QString& why);
    void sig_Disconnected();
    void sig_HeartbeatAnswered();
    void sig_LoginState(int state);
    // A report the host does not know, or text that is not a JSON object.
    void sig_Unknown(const QByteArray& text);

private slots:
    void slot_Connected();
    void slot_Disconnected();
    void slot_ReadyRead();
    void slot_Retry();

private:
    bool Send(const QJsonObject& command);
    void TakeReport(const QByteArray& text);

    QLocalSocket m_socket;
    QTimer m_heartbeat;
    QTimer m_retry;
    QString m_name;
    CReportSplitter m_reports;
    bool m_open = false;
    qint64 m_clientPid = 0;
};
