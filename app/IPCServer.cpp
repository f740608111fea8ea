#include "app/IPCServer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRect>
#include <QTimerEvent>

#include "app/CHostDeviceCommands.h"
#include "app/CHostMainWindow.h"
#include "app/HostJsonValues.h"
#include "platform/Platform.h"

namespace {

std::atomic<IPCServer*> g_channel{nullptr};

void Debug(const QString& text)
{
    platform::OutputDebugString(text.toStdString());
}

QJsonObject MaskPassword(QJsonObject object)
{
    if (object.contains(QLatin1String("password")))
        object.insert(QLatin1String("password"), QStringLiteral("***"));
    return object;
}

}  // namespace

IPCServer::IPCServer(QObject* parent) : QLocalServer(parent)
{
    connect(this, &QLocalServer::newConnection, this, &IPCServer::onNewConnection);
    connect(this, &IPCServer::sigMessage, this, &IPCServer::onMessage);
    Touch();
    m_watchdog = startTimer(kWatchdogMs);
    IPCServer* none = nullptr;
    g_channel.compare_exchange_strong(none, this);
}

IPCServer::~IPCServer()
{
    IPCServer* self = this;
    g_channel.compare_exchange_strong(self, nullptr);
    close();
}

IPCServer* IPCServer::Instance()
{
    return g_channel.load();
}

bool IPCServer::Listen(const QString& name)
{
    // The access option also makes a socket file that an ended process left behind no obstacle:
    // the new socket is made aside and moved over it.
    setSocketOptions(QLocalServer::UserAccessOption);
    return listen(name + QStringLiteral("webcontrol"));
}

void IPCServer::SendMsg(const QString& text)
{
    emit sigMessage(text);
}

bool IPCServer::HostSilentTooLong(uint32_t lastActivity, uint32_t now)
{
    return static_cast<uint32_t>(now - lastActivity) > kSilenceLimitMs;
}

QString IPCServer::LoggedText(const QJsonObject& message)
{
    QJsonObject shown = MaskPassword(message);
    const QJsonValue devices = shown.value(QLatin1String("device"));
    if (devices.isArray()) {
        QJsonArray masked;
        for (const QJsonValue& device : devices.toArray())
            masked.append(device.isObject() ? QJsonValue(MaskPassword(device.toObject())) : device);
        shown.insert(QLatin1String("device"), masked);
    }
    return QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
}

void IPCServer::Touch()
{
    m_lastActivity = platform::GetTickCount();
}

void IPCServer::onNewConnection()
{
    Debug(QStringLiteral("IPCServer::onNewConnection"));
    while (QLocalSocket* socket = nextPendingConnection()) {
        m_splitters.emplace(socket, CHostMessageSplitter());
        connect(socket, &QLocalSocket::readyRead, this, &IPCServer::onReadyRead);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_splitters.erase(socket); });
        Touch();
        m_current = socket;
    }
}

void IPCServer::onReadyRead()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    const auto splitter = m_splitters.find(socket);
    if (!socket || splitter == m_splitters.end())
        return;
    const QByteArray data = socket->readAll();
    const QList<QByteArray> pieces = splitter->second.Take(data);
    // The raw bytes may hold a device password: only their count is written.
    Debug(QStringLiteral("IPCServer::onReadyRead %1 pieces of %2 bytes").arg(pieces.size()).arg(data.size()));
    for (int i = 0; i < pieces.size(); ++i)
        HandleMessage(i, pieces[i]);
}

void IPCServer::HandleMessage(int index, const QByteArray& piece)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(piece, &error);
    if (error.error != QJsonParseError::NoError) {
        if (!piece.trimmed().isEmpty())
            Debug(QStringLiteral("IPCServer: piece %1 dropped, not JSON (%2 bytes)").arg(index).arg(piece.size()));
        return;
    }
    const QJsonObject message = document.object();
    Debug(QStringLiteral("IPCServer: piece %1 %2").arg(index).arg(LoggedText(message)));
    RunCommand(message.value(QLatin1String("type")).toString(), message, piece);
}

void IPCServer::RunCommand(const QString& type, const QJsonObject& message, const QByteArray& piece)
{
    if (type == QLatin1String("heartbeat")) {
        WriteToHost(piece);
        Touch();
        return;
    }
    CHostMainWindow* window = CHostMainWindow::Get();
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
        window->AttachToBrowser(id > 0 && id < 9007199254740992.0 ? static_cast<quint64>(id) : 0);
    } else if (type == QLatin1String("VAD_Resize")) {
        window->MoveBrowser(QRect(HostJson::Truncated(message.value(QLatin1String("x"))),
                                  HostJson::Truncated(message.value(QLatin1String("y"))),
                                  HostJson::Truncated(message.value(QLatin1String("w"))),
                                  HostJson::Truncated(message.value(QLatin1String("h")))));
    } else if (type == QLatin1String("VAD_Show")) {
        window->ShowBrowser();
    } else if (type == QLatin1String("VAD_Hide")) {
        window->HideMainWindow();
    } else if (type == QLatin1String("VAD_SwitchTab")) {
        window->TabOpen(HostJson::Integer(message.value(QLatin1String("tab"))));
    } else if (type == QLatin1String("VAD_AddDevice")) {
        CHostDeviceCommands::AddDevices(message, *window);
    } else if (type == QLatin1String("VAD_ClrDevice")) {
        CHostDeviceCommands::ClearDevices(*window);
    }
}

void IPCServer::onCommand() {}

void IPCServer::onMessage(QString text)
{
    WriteToHost(text.toUtf8());
}

void IPCServer::WriteToHost(const QByteArray& bytes)
{
    if (m_current && m_current->state() == QLocalSocket::ConnectedState)
        m_current->write(bytes);
}

void IPCServer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_watchdog) {
        QLocalServer::timerEvent(event);
        return;
    }
    Debug(QStringLiteral("timerEvent"));
    if (HostSilentTooLong(m_lastActivity, platform::GetTickCount()))
        EndProcess(kExitHostSilent);
}

void IPCServer::EndProcess(int code)
{
    if (CHostMainWindow* window = CHostMainWindow::Get())
        window->StopLocalRecordings();
    if (m_current)
        m_current->flush();
    // Without the static destructors: the libraries' own threads deliver frames and events up to
    // the last moment, into tables that must not be gone.
    std::fflush(nullptr);
    std::_Exit(code);
}
