/*
 * Runs the client side of a local socket, driven by Qt signals. Open arms it, slot_Retry makes the
 * attempts, and a failed attempt or a lost connection starts the retry timer again while m_open
 * holds. The peer's user is checked before the heartbeat starts and the connection is announced.
 * Incoming bytes pass through the splitter, and TakeReport turns each whole object into a signal;
 * commands go out through Send. Close and the destructor clear m_open first, so the disconnect
 * they cause schedules no new attempt.
 */
#include "CHostChannel.h"

#include <QFile>
#include <QJsonDocument>

#include "platform/Platform.h"

CHostChannel::CHostChannel(QObject* parent) : QObject(parent)
{
    connect(&m_socket, &QLocalSocket::connected, this, &CHostChannel::slot_Connected);
    connect(&m_socket, &QLocalSocket::disconnected, this, &CHostChannel::slot_Disconnected);
    connect(&m_socket, &QLocalSocket::readyRead, this, &CHostChannel::slot_ReadyRead);
    // An attempt that fails never reached the connected state, so the retry has to start from the
    // error itself.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this] {
        if (m_open && !IsConnected())
            m_retry.start();
    });
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { Send({{"type", "heartbeat"}}); });
    // Starting a running timer only restarts it, so several starts after one failure still leave a
    // single attempt pending.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CHostChannel::slot_Retry);
}

CHostChannel::~CHostChannel()
{
    // The socket outlives the timers it would restart from its disconnected signal.
    m_open = false;
    m_socket.disconnect(this);
    m_socket.abort();
}

void CHostChannel::Open(const QString& name, int heartbeatMs, int retryMs)
{
    m_name = name;
    m_open = true;
    m_heartbeat.setInterval(heartbeatMs);
    m_retry.setInterval(retryMs);
    slot_Retry();
}

void CHostChannel::Close()
{
    m_open = false;
    m_retry.stop();
    m_heartbeat.stop();
    if (IsConnected()) {
        m_socket.flush();   // a "VAD_Close" just written still goes out
        m_socket.disconnectFromServer();
    } else {
        m_socket.abort();
    }
}

bool CHostChannel::IsConnected() const
{
    return m_socket.state() == QLocalSocket::ConnectedState;
}

void CHostChannel::slot_Retry()
{
    if (!m_open || IsConnected())
        return;
    if (m_socket.state() != QLocalSocket::UnconnectedState) {
        m_retry.start();   // the failed attempt is still winding down
        return;
    }
    // The name is encoded to the file system's bytes for the platform call and the path decoded
    // again below, so a name beyond ASCII survives the trip.
    const QByteArray name = QFile::encodeName(m_name + QStringLiteral("webcontrol"));
    const std::string path = platform::PrivateSocketPath(name.toStdString());
    if (path.empty()) {
        m_retry.start();   // no private folder (yet): nowhere safe to look
        return;
    }
    m_socket.connectToServer(QFile::decodeName(QByteArray::fromStdString(path)));
}

void CHostChannel::slot_Connected()
{
    int pid = 0;
    uint32_t uid = 0;
    const int fd = int(m_socket.socketDescriptor());
    // An unreadable peer identity counts the same as a foreign user. The test stands before
    // sig_Connected because receivers may answer that signal with commands.
    if (!platform::LocalSocketPeer(fd, &pid, &uid) || uid != platform::EffectiveUserId()) {
        emit sig_Refused(QStringLiteral("the channel's listener is not this user's"));
        m_socket.abort();
        if (m_open)
            m_retry.start();
        return;
    }
    m_clientPid = pid;
    m_heartbeat.start();
    emit sig_Connected();
}

void CHostChannel::slot_Disconnected()
{
    m_clientPid = 0;
    m_heartbeat.stop();
    // A half-received report must not be joined to the first bytes of the next connection.
    m_reports = CReportSplitter();
    emit sig_Disconnected();
    if (m_open)
        m_retry.start();
}

void CHostChannel::slot_ReadyRead()
{
    for (const QByteArray& text : m_reports.Take(m_socket.readAll()))
        TakeReport(text);
}

void CHostChannel::TakeReport(const QByteArray& text)
{
    // Text that does not parse gives an empty object and so ends in sig_Unknown, as does a
    // VAD_Login whose state is not a number.
    const QJsonObject report = QJsonDocument::fromJson(text).object();
    if (report.value("type").toString() == QLatin1String("heartbeat"))
        emit sig_HeartbeatAnswered();
    else if (report.value("cmd").toString() == QLatin1String("VAD_Login") && report.value("state").isDouble())
        emit sig_LoginState(report.value("state").toInt());
    else
        emit sig_Unknown(text);
}

bool CHostChannel::Send(const QJsonObject& command)
{
    if (!IsConnected())
        return false;
    // SendShow, for example, writes {"type":"VAD_Show"}; and true means the bytes were handed to
    // the socket, not that the client has read them.
    m_socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + ';');
    return true;
}

// JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far above the range of X
// window ids.
bool CHostChannel::SendCreate(quint64 window)
{
    // The window to attach into travels with the command, so the client never guesses it.
    return Send({{"type", "VAD_Create0"}, {"window", double(window)}});
}

bool CHostChannel::SendResize(const QRect& rect)
{
    return Send({{"type", "VAD_Resize"}, {"x", rect.x()}, {"y", rect.y()}, {"w", rect.width()}, {"h", rect.height()}});
}

bool CHostChannel::SendShow() { return Send({{"type", "VAD_Show"}}); }
bool CHostChannel::SendHide() { return Send({{"type", "VAD_Hide"}}); }
bool CHostChannel::SendSwitchTab(int tab) { return Send({{"type", "VAD_SwitchTab"}, {"tab", tab}}); }
bool CHostChannel::SendAddDevices(const QJsonArray& devices)
{
    return Send({{"type", "VAD_AddDevice"}, {"device", devices}});
}
bool CHostChannel::SendClearDevices() { return Send({{"type", "VAD_ClrDevice"}}); }
bool CHostChannel::SendClose() { return Send({{"type", "VAD_Close"}}); }
