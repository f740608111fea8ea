/*
 * Runs the host channel on the event loop of its thread. Bytes of each accepted connection are
 * split into pieces, checked as JSON and dispatched by their type to the main window or the device
 * functions. Replies and reports go to the newest connection, whichever one a command came from. A
 * timer ends the process when the host falls silent, closes connections that never sent a command
 * and reopens a closed listener.
 */
#include "app/IPCServer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QScreen>
#include <QTimerEvent>

#include "app/CHostMainWindow.h"
#include "app/CStrictJson.h"
#include "app/HostJsonValues.h"

namespace {

std::atomic<IPCServer*> g_channel{nullptr};
std::atomic<IPCServer::AddDevicesFn> g_addDevices{nullptr};
std::atomic<IPCServer::ClearDevicesFn> g_clearDevices{nullptr};
constexpr int kBacklog = 50;

void Debug(const QString& text)
{
    platform::OutputDebugString(text.toStdString());
}

bool IsPasswordLike(const QString& key)
{
    // Part of the name is enough, in any case: "DevPassword" and "PWD2" are masked, and so is
    // "bypass", since hiding too much costs only a log detail.
    const QString lower = key.toLower();
    for (const char* word : {"pass", "pwd", "secret", "token"})
        if (lower.contains(QLatin1String(word)))
            return true;
    return false;
}

QJsonValue Masked(const QJsonValue& value)
{
    if (value.isObject()) {
        // A copy: the caller's message keeps the real values, which the commands still need.
        QJsonObject object = value.toObject();
        // A password-like key hides its whole value, even an object or array; the others are
        // searched to any depth.
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = IsPasswordLike(it.key()) ? QJsonValue(QStringLiteral("***")) : Masked(it.value());
        return object;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(Masked(element));
        return array;
    }
    return value;
}

// The area all screens cover together; empty without screens.
QRect ScreensArea()
{
    QRect area;
    // Screens exist only under a GUI application. Otherwise the area stays empty, and FitsScreens
    // then refuses every rectangle.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* screen : QGuiApplication::screens())
            area |= screen->geometry();
    return area;
}

void Drop(QLocalSocket* socket, const QString& why)
{
    Debug(QStringLiteral("IPCServer: a connection is dropped: %1").arg(why));
    // abort closes at once and discards unsent bytes. The object is deleted later, from the event
    // loop, because callers may still be using it, and its map entry goes with it.
    socket->abort();
    socket->deleteLater();
}

}  // namespace

IPCServer::IPCServer(QObject* parent) : QLocalServer(parent)
{
    connect(this, &QLocalServer::newConnection, this, &IPCServer::onNewConnection);
    // A signal sent from another thread is queued to this object's thread, so SendMsg never
    // touches a socket from outside.
    connect(this, &IPCServer::sigMessage, this, &IPCServer::onMessage);
    // Must precede the first timer tick: with the initial 0 as last activity, the tick count would
    // look like a long silence and end the process.
    Touch();
    m_watchdog = startTimer(kWatchdogMs);
    IPCServer* none = nullptr;
    // Succeeds only while no channel is registered, so a later one does not replace the first.
    g_channel.compare_exchange_strong(none, this);
}

IPCServer::~IPCServer()
{
    IPCServer* self = this;
    // Clears the pointer only if it names this object; a second channel leaves the first
    // registered.
    g_channel.compare_exchange_strong(self, nullptr);
    platform::RemoveLocalSocketFile(m_socketFile);
    close();
}

IPCServer* IPCServer::Instance()
{
    return g_channel.load();
}

void IPCServer::SetDeviceHandOver(AddDevicesFn add, ClearDevicesFn clear)
{
    g_addDevices = add;
    g_clearDevices = clear;
}

QString IPCServer::SocketPath(const QString& name)
{
    const QByteArray file = QFile::encodeName(name + QStringLiteral("webcontrol"));
    return QFile::decodeName(QByteArray::fromStdString(platform::PrivateSocketPath(file.toStdString())));
}

bool IPCServer::Listen(const QString& name)
{
    const QString path = SocketPath(name);
    if (path.isEmpty() || !ListenAt(path))
        return false;
    // Kept only after success, so KeepListening never tries a path that did not work at start-up.
    m_path = path;
    return true;
}

bool IPCServer::ListenAt(const QString& path)
{
    platform::LocalSocketFile file;
    const int fd = platform::ListenLocalSocket(QFile::encodeName(path).toStdString(), kBacklog, &file);
    if (fd < 0)
        return false;
    // On failure the descriptor is still ours to close, and the socket file already exists and
    // must go too.
    if (!QLocalServer::listen(qintptr(fd))) {
        ::close(fd);
        platform::RemoveLocalSocketFile(file);
        return false;
    }
    m_socketFile = file;
    return true;
}

void IPCServer::KeepListening()
{
    // The server closes itself when it cannot take a connection (no descriptor left): the host
    // must still find the client once descriptors are free again.
    if (isListening() || m_path.isEmpty())
        return;
    Debug(QStringLiteral("IPCServer: the channel stopped listening; it listens again"));
    // A failure needs no handling: the next watchdog tick tries again.
    ListenAt(m_path);
}

void IPCServer::SendMsg(const QString& text)
{
    emit sigMessage(text);
}

bool IPCServer::HostSilentTooLong(uint32_t lastActivity, uint32_t now)
{
    // Unsigned subtraction survives the wrap: from 0xFFFFF000 to 0x00001000 gives 0x2000, or 8192
    // ms, still within the limit. Exactly 10000 ms is also within it.
    return static_cast<uint32_t>(now - lastActivity) > kSilenceLimitMs;
}

QString IPCServer::LoggedText(const QJsonObject& message)
{
    return QString::fromUtf8(QJsonDocument(Masked(message).toObject()).toJson(QJsonDocument::Compact));
}

bool IPCServer::FitsScreens(int x, int y, int width, int height, const QRect& screens)
{
    if (screens.isEmpty())
        return false;
    // 64-bit, because the absolute value of the smallest int does not fit an int. On 1920 x 1080,
    // x = -1920 passes and 1921 is refused.
    const qint64 across = screens.width(), down = screens.height();
    return width <= across && height <= down && qAbs(qint64(x)) <= across && qAbs(qint64(y)) <= down;
}

void IPCServer::Touch()
{
    m_lastActivity = platform::GetTickCount();
}

void IPCServer::incomingConnection(quintptr socketDescriptor)
{
    const int fd = int(socketDescriptor);
    // Both refusals come before the base class makes a socket, so the descriptor has no other
    // owner and is closed here.
    if (!platform::PeerIsUser(fd, platform::EffectiveUserId())) {
        Debug(QStringLiteral("IPCServer: a connection of another user is refused"));
        ::close(fd);
        return;
    }
    // A dropped connection still counts until its socket object is destroyed.
    if (int(m_connections.size()) >= kMaxConnections) {
        Debug(QStringLiteral("IPCServer: a connection is refused, %1 are open").arg(m_connections.size()));
        ::close(fd);
        return;
    }
    QLocalServer::incomingConnection(socketDescriptor);
}

void IPCServer::onNewConnection()
{
    Debug(QStringLiteral("IPCServer::onNewConnection"));
    while (QLocalSocket* socket = nextPendingConnection()) {
        // Creates the map entry; its time starts the limit for the first command.
        m_connections[socket].accepted = platform::GetTickCount();
        connect(socket, &QLocalSocket::readyRead, this, &IPCServer::onReadyRead);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only the pointer's value is used as the key here, since the socket is already being
        // destroyed. Entries are removed nowhere else.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.erase(socket); });
        // A new connection counts as activity, even before it sends anything.
        Touch();
        // There is no way back to an older connection: once this one goes, messages are dropped
        // until another arrives.
        m_current = socket;
    }
}

void IPCServer::onReadyRead()
{
    // Guarded, because a command below may lead to the socket's deletion.
    QPointer<QLocalSocket> socket = qobject_cast<QLocalSocket*>(sender());
    const auto found = m_connections.find(socket.data());
    if (!socket || found == m_connections.end())
        return;
    const QByteArray data = socket->readAll();
    // Each connection has its own splitter, so the bytes of two peers do not mix.
    const QList<QByteArray> pieces = found->second.splitter.Take(data);
    // The raw bytes may hold a device password: only their count is written.
    Debug(QStringLiteral("IPCServer::onReadyRead %1 pieces of %2 bytes").arg(pieces.size()).arg(data.size()));
    for (int i = 0; i < pieces.size() && socket; ++i) {
        // Looked up each time: a command may run an event loop in which the connection goes.
        const auto connection = m_connections.find(socket.data());
        if (connection == m_connections.end())
            return;
        HandleMessage(connection->second, i, pieces[i]);
    }
}

void IPCServer::HandleMessage(Connection& connection, int index, const QByteArray& piece)
{
    QJsonParseError error;
    // Text refused by the strict check leaves `error` at its default, NoError; the null document
    // is what marks it as bad.
    const QJsonDocument document = CStrictJson::IsValid(piece) ? QJsonDocument::fromJson(piece, &error)
                                                               : QJsonDocument();
    if (document.isNull() || error.error != QJsonParseError::NoError) {
        if (!piece.trimmed().isEmpty())
            Debug(QStringLiteral("IPCServer: piece %1 dropped, not JSON (%2 bytes)").arg(index).arg(piece.size()));
        return;
    }
    // Set before the command runs: the command may remove the connection, so this reference must
    // not be used after RunCommand.
    connection.spoke = true;
    // A top-level array gives an empty object, hence an empty type, and is ignored; the connection
    // still counts as having spoken.
    const QJsonObject message = document.object();
    Debug(QStringLiteral("IPCServer: piece %1 %2").arg(index).arg(LoggedText(message)));
    RunCommand(message.value(QLatin1String("type")).toString(), message, piece);
}

void IPCServer::RunCommand(const QString& type, const QJsonObject& message, const QByteArray& piece)
{
    if (type == QLatin1String("heartbeat")) {
        // The echo is the received piece, byte for byte. Heartbeats are answered before a main
        // window exists, and no other command resets the silence limit.
        WriteToHost(piece);
        Touch();
        return;
    }
    CHostMainWindow* window = CHostMainWindow::Get();
    // Handled ahead of the window check, so the host can end the process even during start-up.
    if (type == QLatin1String("VAD_Close")) {
        if (window)
            window->HideMainWindow();
        EndProcess(kExitClosed);
    }
    if (type.isEmpty())
        return;
    if (!window) {
        Debug(QStringLiteral("IPCServer: %1 ignored, there is no main window yet").arg(type));
        return;
    }
    if (type == QLatin1String("VAD_Create0")) {
        // The host names the window to attach into; a JSON number holds any X window id exactly.
        const double id = message.value(QLatin1String("window")).toDouble();
        // Below 2^53 a double holds every whole number exactly. A missing or non-numeric id reads
        // as 0 and is passed on as 0.
        window->AttachToBrowser(id > 0 && id < 9007199254740992.0 ? static_cast<quint64>(id) : 0);
    } else if (type == QLatin1String("VAD_Resize")) {
        Resize(message);
    } else if (type == QLatin1String("VAD_Show")) {
        window->ShowBrowser();
    } else if (type == QLatin1String("VAD_Hide")) {
        window->HideMainWindow();
    } else if (type == QLatin1String("VAD_SwitchTab")) {
        // A missing, fractional or out-of-range tab number becomes 0.
        window->TabOpen(HostJson::Integer(message.value(QLatin1String("tab"))));
    } else if (type == QLatin1String("VAD_AddDevice")) {
        // Loaded once, so the pointer tested is the pointer called.
        if (AddDevicesFn add = g_addDevices.load())
            add(message, *window);
    } else if (type == QLatin1String("VAD_ClrDevice")) {
        if (ClearDevicesFn clear = g_clearDevices.load())
            clear(*window);
    }
}

void IPCServer::Resize(const QJsonObject& message)
{
    // Fractions are cut, 100.7 to 100, and huge values held at the int limits, so they reach the
    // screen check instead of wrapping into a plausible number.
    const int x = HostJson::Truncated(message.value(QLatin1String("x")));
    const int y = HostJson::Truncated(message.value(QLatin1String("y")));
    const int w = HostJson::Truncated(message.value(QLatin1String("w")));
    const int h = HostJson::Truncated(message.value(QLatin1String("h")));
    const QRect screens = ScreensArea();
    // Checked before the rectangle is made: the corner of a huge one would overflow.
    if (!FitsScreens(x, y, w, h, screens)) {
        Debug(QStringLiteral("IPCServer: VAD_Resize to %1,%2 %3x%4 refused: the screens show %5x%6")
                  .arg(x).arg(y).arg(w).arg(h).arg(screens.width()).arg(screens.height()));
        return;
    }
    if (CHostMainWindow* window = CHostMainWindow::Get())
        window->MoveBrowser(QRect(x, y, w, h));
}

void IPCServer::onCommand() {}

void IPCServer::onMessage(QString text)
{
    WriteToHost(text.toUtf8());
}

void IPCServer::WriteToHost(const QByteArray& bytes)
{
    // Also covers a connection just dropped: it is no longer connected, though its object may
    // still exist.
    if (!m_current || m_current->state() != QLocalSocket::ConnectedState)
        return;
    // A host that reads nothing would otherwise have every echo and report kept for it.
    if (m_current->bytesToWrite() + bytes.size() > kMaxUnsentBytes) {
        Drop(m_current, QStringLiteral("the host has left %1 bytes unread").arg(m_current->bytesToWrite()));
        return;
    }
    m_current->write(bytes);
}

bool IPCServer::NeverSpokeInTime(bool spoke, uint32_t accepted, uint32_t now)
{
    return !spoke && static_cast<uint32_t>(now - accepted) > kFirstCommandMs;
}

void IPCServer::CloseSilentConnections(uint32_t now)
{
    // Collected first, so that nothing a drop sets off can change the map during the walk.
    QList<QLocalSocket*> silent;
    for (const auto& [socket, connection] : m_connections)
        if (NeverSpokeInTime(connection.spoke, connection.accepted, now))
            silent << socket;
    for (QLocalSocket* socket : silent)
        Drop(socket, QStringLiteral("no command within %1 ms").arg(kFirstCommandMs));
}

void IPCServer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_watchdog) {
        QLocalServer::timerEvent(event);
        return;
    }
    Debug(QStringLiteral("timerEvent"));
    const uint32_t now = platform::GetTickCount();
    // Checked only every 2 s, so with the event loop running the end comes about 10 to 12 s after
    // the last activity. EndProcess does not return.
    if (HostSilentTooLong(m_lastActivity, now))
        EndProcess(kExitHostSilent);
    CloseSilentConnections(now);
    KeepListening();
}

void IPCServer::EndProcess(int code)
{
    // No destructor runs after this, so recordings and the backup program must be ended by hand.
    if (CHostMainWindow* window = CHostMainWindow::Get()) {
        window->StopLocalRecordings();
        window->EndBackupProgram();
    }
    if (m_current)
        m_current->flush();
    // The destructor that normally removes the file is skipped by _Exit.
    platform::RemoveLocalSocketFile(m_socketFile);
    // Without the static destructors: the libraries' own threads deliver frames and events up to
    // the last moment, into tables that must not be gone.
    std::fflush(nullptr);
    std::_Exit(code);
}
