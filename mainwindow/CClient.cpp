#include "mainwindow/CClient.h"

#include <chrono>
#include <ctime>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSignalBlocker>
#include <QTcpSocket>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CSettingsFile.h"
#include "app/toolFuction.h"
#include "mainwindow/CBackupProcess.h"
#include "mainwindow/IBackupClientHost.h"
#include "platform/Platform.h"
#include "store/CBackupDeviceFile.h"
#include "store/CBackupProgramReport.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"

namespace {

enum Code { kStart = 0, kPause = 1, kResume = 2, kQuit = 3, kRestart = 4, kStatus = 5 };
constexpr int kCodes = 6;

const char* const kNoListener = LANGKEY("Tip.No backup program listens on its port.");
const char* const kNoAnswer = LANGKEY("Tip.The backup program gave no answer.");
const char* const kForeign = LANGKEY("Tip.The answer is not from the backup program.");

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

uint32_t Now()
{
    return static_cast<uint32_t>(time(nullptr));
}

QByteArray CommandBytes(int code)
{
    QString line;
    toolFuction::GetBackupCmdText(code, line);
    return line.toUtf8();
}

// The code of a protocol line (line feed included), -1 for a line that is none of them.
int ReplyCode(const QByteArray& line)
{
    int code = -1;
    toolFuction::GetBackupCmdCode(QString::fromUtf8(line), code);
    return code;
}

// A line of the protocol may still grow out of `piece`.
bool MayBecomeReply(const QByteArray& piece)
{
    for (int code = 0; code < kCodes; ++code)
        if (CommandBytes(code).startsWith(piece))
            return true;
    return false;
}

enum class Reply { Incomplete, Complete, Foreign };

// What came back for one command, `ended` once the peer has closed. Every line must be one of the
// protocol's; the last may lack its line feed, as no line is the beginning of another.
Reply ParseReply(const QByteArray& data, bool ended, QList<int>& codes)
{
    QList<QByteArray> lines = data.split('\n');
    const QByteArray rest = lines.takeLast();
    if (lines.isEmpty()) {
        if (ReplyCode(rest + '\n') >= 0)
            lines << rest;
        else
            return !ended && MayBecomeReply(rest) ? Reply::Incomplete : Reply::Foreign;
    }
    for (const QByteArray& line : lines) {
        const int code = ReplyCode(line + '\n');
        if (code < 0)
            return Reply::Foreign;
        codes << code;
    }
    return Reply::Complete;
}

// One line for the operator per planned channel the program cannot record.
QStringList UnrecordedLines(const CBackupProgramReport& report)
{
    QStringList lines;
    for (const CBackupProgramReport::Unrecorded& u : report.unrecorded) {
        QString device = Tr(LANGKEY("RecordPlan.Device %1")).arg(u.deviceId);
        if (DEVICE_INFO* info = COrgDataStore::GetInstance()->GetDeviceInfo(u.deviceId)) {
            device = QString::fromUtf8(info->DevName);
            info->Release();
        }
        QString reason;
        switch (u.reason) {
        case CBackupProgramReport::Reason::UnknownDevice:
            reason = Tr(LANGKEY("RecordPlan.the backup program does not know the device"));
            break;
        case CBackupProgramReport::Reason::LoginRefused:
            reason = Tr(LANGKEY("RecordPlan.the login is refused (error %1)")).arg(u.code);
            break;
        case CBackupProgramReport::Reason::NoStream:
            reason = Tr(LANGKEY("RecordPlan.the channel sends no stream (error %1)")).arg(u.code);
            break;
        case CBackupProgramReport::Reason::NoFile:
            reason = Tr(LANGKEY("RecordPlan.no file can be written"));
            break;
        case CBackupProgramReport::Reason::DiskFull:
            reason = Tr(LANGKEY("RecordPlan.the disk is full and covering is off"));
            break;
        }
        lines << Tr(LANGKEY("RecordPlan.%1, channel %2: %3")).arg(device).arg(u.channelNo + 1).arg(reason);
    }
    return lines;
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
    m_commandBound.setSingleShot(true);
    connect(&m_commandBound, &QTimer::timeout, this, [this] { FailCurrent(m_written ? kNoAnswer : kNoListener); });
    connect(&m_reportTimer, &QTimer::timeout, this, &CClient::ReadProgramReport);
}

CClient::~CClient()
{
    EndProgramNow();
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
        delete m_socket;
        m_socket = nullptr;
    }
    delete m_process;
    m_process = nullptr;
}

void CClient::EndProgramNow()
{
    StopWatchdog();
    m_commandBound.stop();
    m_reportTimer.stop();
    // A program this client started goes with it: told to quit, so that it closes its files.
    const bool ours = m_process && !m_attached && m_process->state() != QProcess::NotRunning;
    if (ours && !m_quitting) {
        m_quitting = true;
        m_pending.append(kQuit);
    }
    // The windows are gone: a quit given just before the event loop ended is carried out here.
    bool toldToQuit = m_quitting;
    if (m_current == kQuit || m_pending.contains(kQuit))
        toldToQuit = DeliverPendingQuitNow();
    m_pending.clear();
    m_current = -1;
    if (!m_process)
        return;
    // The owner is going: its slots must not run from here on.
    disconnect(m_process, nullptr, this, nullptr);
    if (m_process->state() != QProcess::NotRunning) {
        // A program told to quit gets the time to close its files before it is killed.
        if (toldToQuit)
            m_process->waitForFinished(m_settings.exitGraceMs);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(kSocketWaitMs);
        }
    }
    CBackupDeviceFile::Remove(StoreEnvironment::OrgFolder());
}

void CClient::SetState(int32_t state)
{
    CGlobalContext::GetInstance()->BackupState = state;
}

// ---- starting ----

bool CClient::StartProcess(bool timeRecord)
{
    bool attached = false;
    {
        QMutexLocker locker(&m_lock);
        m_quitting = false;
        if (m_process && m_processDone)
            DiscardProcess();
        if (m_process)
            return true;
        attached = LaunchOrAttach(timeRecord);
    }
    if (!attached)
        return true;
    if (!m_socket)
        CreateSocket();
    // A launched program learns its mode from its argument; one found running is asked.
    SendCode(kStatus);
    return true;
}

bool CClient::LaunchOrAttach(bool timeRecord)
{
    const QStringList arguments = {QString::fromStdString(COrgDataStore::GetInstance()->GetCurrentUserName()),
                                   timeRecord ? QStringLiteral("TimeRecord") : QStringLiteral("NoTimeRecord")};
    m_process = new CBackupProcess(this);
    m_processDone = false;
    connect(m_process, SIGNAL(finished(int, QProcess::ExitStatus)), this,
            SLOT(slot_Finished(int, QProcess::ExitStatus)));
    const int32_t state = timeRecord ? 2 : 3;
    if (platform::IsProgramRunning(m_settings.program.toStdString())) {
        m_attached = true;
        SetState(state);
        m_reportTimer.start(kReportEveryMs);
        return true;
    }
    // What an earlier program left is not the news of this one.
    CBackupProgramReport::Remove(StoreEnvironment::OrgFolder());
    HandDevicesOver();
    connect(m_process, &QProcess::started, this, &CClient::OnProcessStarted);
    connect(m_process, &QProcess::errorOccurred, this, &CClient::OnProcessError);
    // The program's output goes where the client's goes, so nothing piles up unread.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_launching = true;
    m_launchState = state;
    // By its full path: a program of the same name elsewhere on the search path is never run instead.
    m_process->start(m_settings.program, arguments, QIODevice::ReadWrite);
    return false;
}

void CClient::OnProcessStarted()
{
    m_launching = false;
    SetState(m_launchState);
    m_reportTimer.start(kReportEveryMs);
    if (!m_socket)
        CreateSocket();
    if (m_host)
        m_host->BackupStatusChanged();
    emit sig_processStarted();
    if (m_attached)
        SendCode(kStatus);
    PumpCommands();
}

void CClient::OnProcessError(QProcess::ProcessError error)
{
    if (!m_launching || error != QProcess::FailedToStart)
        return;
    QString reason;
    {
        QMutexLocker locker(&m_lock);
        reason = QFileInfo::exists(m_settings.program) ? m_process->errorString()
                                                       : Tr(LANGKEY("Tip.The program file is missing."));
        DiscardProcess();
    }
    CBackupDeviceFile::Remove(StoreEnvironment::OrgFolder());
    // Without a socket nothing that waited for this launch can go out.
    if (!m_socket)
        FailPending();
    emit sig_processStartFailed();
    Report(Tr(LANGKEY("Tip.Start backup error!")) + "\n" + QDir::toNativeSeparators(m_settings.program) + "\n" +
           reason);
    PumpLater();
}

// Forgets the process object; a program still running is killed, and its object goes once it has ended,
// so that nothing waits for it here.
void CClient::DiscardProcess()
{
    QProcess* process = m_process;
    m_process = nullptr;
    m_processDone = false;
    m_launching = false;
    disconnect(process, nullptr, this, nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process, &QObject::deleteLater);
    process->kill();
}

// ---- commands ----

bool CClient::SendCode(int code)
{
    // During a launch a command waits for the program's start and the socket that comes with it.
    if (!m_socket && !m_launching)
        return false;
    m_pending.append(code);
    PumpCommands();
    return true;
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
    // The restart takes up the devices as they are now, a device added meanwhile included.
    if (m_socket || m_launching)
        HandDevicesOver();
    return SendCode(kRestart);
}

void CClient::HandDevicesOver()
{
    const QString folder = StoreEnvironment::OrgFolder();
    if (!folder.isEmpty())
        CBackupDeviceFile::Write(folder, COrgDataStore::GetInstance()->CopyDevices());
}

void CClient::ReadProgramReport()
{
    if (!m_process || m_processDone || m_launching)
        return;
    CBackupProgramReport report;
    if (!report.Read(StoreEnvironment::OrgFolder()))
        return;
    CGlobalContext* context = CGlobalContext::GetInstance();
    bool changed = false;
    // A state the program took on another's command; while a command of ours is under way its
    // reply tells.
    const int32_t state = report.running ? 2 : 3;
    if (!CommandsPending() && !m_quitting && context->BackupState != 0 && context->BackupState != state) {
        SetState(state);
        changed = true;
    }
    const QStringList lines = UnrecordedLines(report);
    if (lines != context->BackupUnrecorded) {
        context->BackupUnrecorded = lines;
        changed = true;
    }
    if (changed && m_host)
        m_host->BackupStatusChanged();
}

void CClient::ForgetProgramReport()
{
    m_reportTimer.stop();
    CGlobalContext::GetInstance()->BackupUnrecorded.clear();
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
    locker.unlock();
    SetState(0);
    ForgetProgramReport();
    if (!SendCode(kQuit))
        QuitFailed();
    return true;
}

void CClient::QuitDelivered()
{
    {
        QMutexLocker locker(&m_lock);
        // The program may have ended before its answer was read: there is nothing to watch then.
        if (!m_process || m_processDone)
            return;
        // An attached program is not ours to watch end: the next start looks for it again.
        if (m_attached && m_process->state() == QProcess::NotRunning)
            m_processDone = true;
    }
    {
        std::lock_guard<std::mutex> guard(m_watchdogLock);
        m_quitTime = Now();
        m_quitGrace = m_settings.quitGraceSeconds;
    }
    StartWatchdog();
}

// Nobody took the quit: a program this client launched is killed at once.
void CClient::QuitFailed()
{
    QMutexLocker locker(&m_lock);
    if (m_process)
        DiscardProcess();
}

void CClient::CreateSocket()
{
    if (m_socket)
        return;
    m_socket = new QTcpSocket(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 0);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(m_socket, &QTcpSocket::connected, this, &CClient::OnSocketConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &CClient::slot_OnDataReceive);
    connect(m_socket, &QTcpSocket::disconnected, this, &CClient::slot_OnDisconnect);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CClient::OnSocketError);
}

bool CClient::IsConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_connected;
}

bool CClient::ConnectToHost()
{
    if (!m_socket)
        return false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        // What is left of an earlier connection is no news of the command under way.
        const QSignalBlocker quiet(m_socket);
        m_socket->abort();
    }
    m_commandBound.start(m_settings.commandWaitMs);
    m_socket->connectToHost(QHostAddress(QHostAddress::LocalHost), m_settings.port, QIODevice::ReadWrite);
    return true;
}

bool CClient::SendCommand(const QByteArray& bytes)
{
    if (!m_socket)
        return true;
    return m_socket->write(bytes) == bytes.size();
}

// One command at a time, each on a connection of its own; a launch under way holds them back.
void CClient::PumpCommands()
{
    if (m_current >= 0 || m_launching || m_pending.isEmpty() || !m_socket)
        return;
    m_current = m_pending.takeFirst();
    m_written = false;
    m_reply.clear();
    if (IsConnected())
        WriteCurrent();
    else
        ConnectToHost();
}

void CClient::OnSocketConnected()
{
    m_connected = true;
    if (m_current >= 0 && !m_written)
        WriteCurrent();
}

void CClient::WriteCurrent()
{
    if (!SendCommand(CommandBytes(m_current))) {
        FailCurrent(kNoAnswer);
        return;
    }
    m_written = true;
    // The write and the reply together get the same bound as the connection.
    m_commandBound.start(m_settings.commandWaitMs);
}

void CClient::OnSocketError()
{
    if (m_current < 0)
        return;
    if (!m_written) {
        FailCurrent(kNoListener);
        return;
    }
    // The peer may have closed right after its reply.
    m_reply += m_socket->readAll();
    TakeReply(true);
}

// Handles what came back so far; false while the reply is still incomplete.
bool CClient::TakeReply(bool ended)
{
    QList<int> codes;
    switch (ParseReply(m_reply, ended, codes)) {
    case Reply::Incomplete:
        return false;
    case Reply::Foreign:
        FailCurrent(m_reply.isEmpty() ? kNoAnswer : kForeign);
        return true;
    case Reply::Complete:
        FinishCurrent(codes);
        return true;
    }
    return true;
}

void CClient::FinishCurrent(const QList<int>& replies)
{
    const int code = m_current;
    m_current = -1;
    m_commandBound.stop();
    m_reply.clear();
    m_socket->close();
    // Each line is one reply: two replies read at once each set the state in their order.
    bool stateReply = false;
    for (int reply : replies) {
        if (reply == kStart || reply == kResume)
            SetState(2);
        else if (reply == kPause)
            SetState(3);
        stateReply = stateReply || reply <= kResume;
    }
    if (code == kQuit)
        QuitDelivered();
    if (stateReply && m_host)
        m_host->BackupStatusChanged();
    emit sig_commandFinished(code);
    PumpLater();
}

void CClient::FailCurrent(const char* reasonKey)
{
    if (m_current < 0)
        return;
    const int code = m_current;
    m_current = -1;
    m_commandBound.stop();
    m_reply.clear();
    m_connected = false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        const QSignalBlocker quiet(m_socket);
        m_socket->abort();
    }
    // A quit that cannot reach a program this client launched ends it by the kill: what was asked is
    // done. Only a program found running stays up unasked.
    const bool tell = code != kQuit || m_attached;
    if (code == kQuit)
        QuitFailed();
    if (code == kRestart)
        CBackupDeviceFile::Remove(StoreEnvironment::OrgFolder());
    emit sig_commandFailed(code);
    if (tell)
        Report(Tr(LANGKEY("Tip.Backup command error!")) + "\n" + Tr(reasonKey));
    PumpLater();
}

void CClient::FailPending()
{
    const QList<int> pending = m_pending;
    m_pending.clear();
    for (int code : pending) {
        if (code == kQuit)
            QuitFailed();
        emit sig_commandFailed(code);
    }
}

void CClient::PumpLater()
{
    QMetaObject::invokeMethod(this, &CClient::PumpCommands, Qt::QueuedConnection);
}

void CClient::Report(const QString& text)
{
    QMetaObject::invokeMethod(
        this, [this, text] {
            if (m_host)
                m_host->ShowBackupMessage(text);
        },
        Qt::QueuedConnection);
}

bool CClient::DeliverPendingQuitNow()
{
    if (!m_socket)
        return false;
    disconnect(m_socket, nullptr, this, nullptr);
    const QDeadlineTimer deadline(m_settings.commandWaitMs);
    const bool underway = m_current == kQuit && m_socket->state() == QAbstractSocket::ConnectedState;
    if (!underway) {
        m_socket->abort();
        m_written = false;
        m_reply.clear();
        m_socket->connectToHost(QHostAddress(QHostAddress::LocalHost), m_settings.port, QIODevice::ReadWrite);
        if (!m_socket->waitForConnected(int(deadline.remainingTime())))
            return false;
    }
    if (!m_written && !SendCommand(CommandBytes(kQuit)))
        return false;
    while (m_socket->bytesToWrite() > 0)
        if (!m_socket->waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    m_current = -1;
    m_pending.clear();
    for (;;) {
        m_reply += m_socket->readAll();
        const bool ended = m_socket->state() != QAbstractSocket::ConnectedState || deadline.hasExpired();
        QList<int> codes;
        const Reply reply = ParseReply(m_reply, ended, codes);
        if (reply != Reply::Incomplete)
            return reply == Reply::Complete;
        if (!m_socket->waitForReadyRead(int(deadline.remainingTime()))) {
            m_reply += m_socket->readAll();
            return ParseReply(m_reply, true, codes) == Reply::Complete;
        }
    }
}

// ---- replies, disconnects, the program's end ----

void CClient::slot_OnDataReceive()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        socket = m_socket;
    if (!socket)
        return;
    const QByteArray data = socket->readAll();
    // Nothing was asked: whatever comes is nobody's answer.
    if (socket != m_socket || m_current < 0 || !m_written) {
        socket->close();
        return;
    }
    m_reply += data;
    TakeReply(false);
}

void CClient::slot_OnDisconnect()
{
    if (!m_socket)
        return;
    if (m_current >= 0)
        OnSocketError();
    if (m_socket->state() != QAbstractSocket::UnconnectedState || m_socket->isOpen())
        m_socket->close();
    m_connected = false;
}

void CClient::slot_Finished(int, QProcess::ExitStatus)
{
    bool asked = false;
    {
        QMutexLocker locker(&m_lock);
        asked = m_quitting;
        ForgetProgramReport();
        CBackupDeviceFile::Remove(StoreEnvironment::OrgFolder());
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
    // The kill is not waited for: the program's end comes back through slot_Finished.
    if (m_process)
        m_process->kill();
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
