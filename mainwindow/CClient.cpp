#include "mainwindow/CClient.h"

#include <chrono>
#include <ctime>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpSocket>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CSettingsFile.h"
#include "app/toolFuction.h"
#include "mainwindow/IBackupClientHost.h"
#include "platform/Platform.h"
#include "store/COrgDataStore.h"

namespace {

enum Code { kStart = 0, kPause = 1, kResume = 2, kQuit = 3, kRestart = 4, kStatus = 5 };

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

uint32_t Now()
{
    return static_cast<uint32_t>(time(nullptr));
}

}  // namespace

CClient::Settings CClient::ProgramSettings(const QString& configPath)
{
    Settings settings;
    settings.program = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kProgramName));
    if (!configPath.isEmpty()) {
        bool ok = false;
        const int port = CSettingsFile(configPath).Value(QStringLiteral("Basic/BackupPort")).toInt(&ok);
        if (ok && port > 0 && port <= 65535)
            settings.port = static_cast<quint16>(port);
    }
    return settings;
}

CClient::CClient(const Settings& settings, IBackupClientHost* host, QObject* parent)
    : QObject(parent), m_settings(settings), m_host(host)
{
    qRegisterMetaType<QProcess::ExitStatus>("QProcess::ExitStatus");
    connect(this, &CClient::sig_closebackupProcess, this, &CClient::slot_closebackupProcess);
}

CClient::~CClient()
{
    StopWatchdog();
    if (!m_process)
        return;
    // The owner is going: its slots must not run from here on.
    disconnect(m_process, nullptr, this, nullptr);
    if (m_process->state() != QProcess::NotRunning) {
        // A program told to quit gets the time to close its files before it is killed.
        if (m_quitting)
            m_process->waitForFinished(m_settings.exitGraceMs);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(kSocketWaitMs);
        }
    }
    delete m_process;
    m_process = nullptr;
}

void CClient::SetState(int32_t state)
{
    CGlobalContext::GetInstance()->BackupState = state;
}

// ---- starting ----

bool CClient::StartProcess(bool timeRecord)
{
    bool started = false;
    {
        QMutexLocker locker(&m_lock);
        m_quitting = false;
        if (m_process && m_processDone)
            DiscardProcess();
        if (m_process)
            return true;
        started = LaunchOrAttach(timeRecord);
    }
    if (!started)
        return true;
    if (!m_socket)
        CreateSocket();
    // A launched program learns its mode from its argument; one found running is asked.
    if (m_attached)
        SendCode(kStatus);
    return true;
}

bool CClient::LaunchOrAttach(bool timeRecord)
{
    const QStringList arguments = {QString::fromStdString(COrgDataStore::GetInstance()->GetCurrentUserName()),
                                   timeRecord ? QStringLiteral("TimeRecord") : QStringLiteral("NoTimeRecord")};
    m_process = new QProcess(this);
    m_processDone = false;
    connect(m_process, SIGNAL(finished(int, QProcess::ExitStatus)), this,
            SLOT(slot_Finished(int, QProcess::ExitStatus)));
    const int32_t state = timeRecord ? 2 : 3;
    if (platform::IsProgramRunning(m_settings.program.toStdString())) {
        m_attached = true;
        SetState(state);
        return true;
    }
    // The program's output goes where the client's goes, so nothing piles up unread.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    // By its full path: a program of the same name elsewhere on the search path is never run instead.
    m_process->start(m_settings.program, arguments, QIODevice::ReadWrite);
    if (m_process->waitForStarted(kWaitMs)) {
        SetState(state);
        return true;
    }
    const QString reason = QFileInfo::exists(m_settings.program) ? m_process->errorString()
                                                                 : Tr(LANGKEY("Tip.The program file is missing."));
    m_process->close();
    DiscardProcess();
    if (m_host)
        m_host->ShowBackupMessage(Tr(LANGKEY("Tip.Start backup error!")) + "\n" +
                                  QDir::toNativeSeparators(m_settings.program) + "\n" + reason);
    return false;
}

void CClient::DiscardProcess()
{
    disconnect(m_process, nullptr, this, nullptr);
    m_process->deleteLater();
    m_process = nullptr;
    m_processDone = false;
}

// ---- commands ----

bool CClient::SendCode(int code)
{
    QString line;
    toolFuction::GetBackupCmdText(code, line);
    const QByteArray bytes = line.toUtf8();
    if (IsConnected() || ConnectToHost()) {
        SendCommand(bytes);
        return true;
    }
    return false;
}

bool CClient::StartBackup()
{
    return SendCode(kStart);
}

bool CClient::PauseBackup()
{
    return SendCode(kPause);
}

bool CClient::RestartBackup()
{
    return SendCode(kRestart);
}

bool CClient::QuitBackup()
{
    QMutexLocker locker(&m_lock);
    m_quitting = true;
    if (!m_process) {
        locker.unlock();
        SetState(0);
        return false;
    }
    if (SendCode(kQuit)) {
        // An attached program is not ours to watch end: the next start looks for it again.
        if (m_attached && m_process->state() == QProcess::NotRunning)
            m_processDone = true;
        locker.unlock();
        {
            std::lock_guard<std::mutex> guard(m_watchdogLock);
            m_quitTime = Now();
            m_quitGrace = m_settings.quitGraceSeconds;
        }
        StartWatchdog();
    } else {
        // Nobody listens: a program this client launched is killed at once.
        QProcess* process = m_process;
        process->close();
        if (m_process == process) {
            disconnect(process, nullptr, this, nullptr);
            delete process;
            m_process = nullptr;
            m_processDone = false;
        }
        locker.unlock();
    }
    SetState(0);
    return true;
}

void CClient::CreateSocket()
{
    if (m_socket)
        return;
    m_socket = new QTcpSocket(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 0);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &CClient::slot_OnDataReceive);
    connect(m_socket, &QTcpSocket::disconnected, this, &CClient::slot_OnDisconnect);
}

bool CClient::IsConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_connected;
}

bool CClient::ConnectToHost()
{
    if (!m_socket)
        return false;
    // A connection attempt that timed out earlier may still be pending.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_socket->connectToHost(QHostAddress(QHostAddress::LocalHost), m_settings.port, QIODevice::ReadWrite);
    if (!m_socket->waitForConnected(kSocketWaitMs))
        return false;
    m_connected = true;
    return true;
}

bool CClient::SendCommand(const QByteArray& bytes)
{
    if (!m_socket)
        return true;
    if (m_socket->write(bytes) < 0)
        return false;
    m_socket->waitForBytesWritten(kSocketWaitMs);
    return true;
}

// ---- replies, disconnects, the program's end ----

void CClient::slot_OnDataReceive()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        socket = m_socket;
    if (!socket)
        return;
    const QString reply = QString::fromUtf8(socket->readAll());
    int code = kStart;
    toolFuction::GetBackupCmdCode(reply, code);
    if (code == kStart || code == kResume)
        SetState(2);
    else if (code == kPause)
        SetState(3);
    socket->close();
    if (code <= kResume && m_host)
        m_host->BackupStatusChanged();
}

void CClient::slot_OnDisconnect()
{
    if (!m_socket)
        return;
    m_socket->close();
    m_connected = false;
}

void CClient::slot_Finished(int, QProcess::ExitStatus)
{
    bool asked = false;
    {
        QMutexLocker locker(&m_lock);
        asked = m_quitting;
        if (m_process) {
            SetState(0);
            if (!m_quitting) {
                DiscardProcess();
            } else {
                m_processDone = true;
            }
        }
    }
    if (m_host)
        m_host->BackupStatusChanged();
    StopWatchdog();
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->ExitAfterBackup) {
        if (m_host)
            m_host->CloseAfterBackup(context->ExitAfterBackupArg);
        return;
    }
    // An end that a quit asked for is no breakdown.
    if (!asked && m_host)
        m_host->ShowBackupMessage(Tr(LANGKEY("Tip.The backup progress brake down!")));
}

void CClient::slot_closebackupProcess()
{
    QMutexLocker locker(&m_lock);
    if (m_process)
        m_process->close();
}

// ---- the quit watchdog ----

void CClient::StartWatchdog()
{
    if (m_watchdog.isRunning())
        return;
    {
        std::lock_guard<std::mutex> guard(m_watchdogLock);
        m_stopWatchdog = false;
    }
    m_watchdog.SetFunc(&CClient::WatchdogProc, this);
    m_watchdog.start();
}

void CClient::StopWatchdog()
{
    if (!m_watchdog.isRunning())
        return;
    {
        std::lock_guard<std::mutex> guard(m_watchdogLock);
        m_stopWatchdog = true;
    }
    m_watchdogWake.notify_all();
    m_watchdog.wait();
}

void* CClient::WatchdogProc(void* self)
{
    static_cast<CClient*>(self)->WatchdogLoop();
    return nullptr;
}

void CClient::WatchdogLoop()
{
    std::unique_lock<std::mutex> lock(m_watchdogLock);
    while (!m_stopWatchdog) {
        // Unsigned seconds taken as a signed difference, so a clock set back does not fire.
        const int32_t elapsed = static_cast<int32_t>(Now() - m_quitTime);
        if (elapsed >= m_quitGrace) {
            // The backup state belongs to the GUI thread: it is looked at there. Posted under the
            // lock that the slot takes, so that the hand-over is ordered for the thread checker too.
            QMetaObject::invokeMethod(this, "slot_WatchdogExpired", Qt::QueuedConnection);
            return;
        }
        m_watchdogWake.wait_for(lock, std::chrono::milliseconds(1000), [this] { return m_stopWatchdog; });
    }
}

void CClient::slot_WatchdogExpired()
{
    {
        std::lock_guard<std::mutex> guard(m_watchdogLock);
    }
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->BackupState == 0)
        return;
    context->ExitAfterBackup = true;
    emit sig_closebackupProcess();
}
