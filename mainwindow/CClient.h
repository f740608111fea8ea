#pragma once
// The backup program's controller: starts the program (or finds it running), sends it one command
// line per connection to 127.0.0.1 and turns its replies into the backup state of the global context;
// notices when the program ends and, 45 seconds after a quit, kills a program that is running again.
// Everything runs on the GUI thread and nothing there waits: the launch, the connection, the write and
// the reply each come back as a signal, and commands given meanwhile queue in order. The watchdog
// thread only waits and then asks the GUI thread to look at the state.

#include <QByteArray>
#include <QList>
#include <QRecursiveMutex>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "app/CMyThread.h"

class IBackupClientHost;
class QTcpSocket;

class CClient : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 9800;
    static constexpr int kQuitGraceSeconds = 45;
    static constexpr int kSocketWaitMs = 5000;
    // How long the client, when it goes, lets a program that was told to quit end on its own.
    static constexpr int kExitGraceMs = 5000;
    static constexpr const char* kProgramName = "rurivi-tornavel";
    static constexpr int kReportEveryMs = 1000;

    struct Settings {
        QString program;   // the program file
        quint16 port = kDefaultPort;
        int quitGraceSeconds = kQuitGraceSeconds;
        int exitGraceMs = kExitGraceMs;
        int commandWaitMs = kSocketWaitMs;   // the bound of a connect, and of a write with its reply
    };
    // The program beside the client; the port from Config.ini "Basic/BackupPort" (9800 when unset).
    static Settings ProgramSettings(const QString& configPath);

    CClient(const Settings& settings, IBackupClientHost* host, QObject* parent = nullptr);
    ~CClient() override;
    void SetSettings(const Settings& settings) { m_settings = settings; }

    // Always true; the launch's outcome follows as sig_processStarted / sig_processStartFailed.
    bool StartProcess(bool timeRecord);
    // True when the command was queued (there is a socket); its outcome follows as
    // sig_commandFinished / sig_commandFailed.
    bool StartBackup();
    bool PauseBackup();
    bool RestartBackup();
    // True when a process object existed. The state is 0 at once.
    bool QuitBackup();
    // The client ends without its event loop: a program this client started is told to quit and
    // given its grace to end, then killed; waits are bounded.
    void EndProgramNow();
    // Reads the program's report: its own state (after a command that some other process sent) and
    // the channels it cannot record. Done every second while a program is under control.
    void ReadProgramReport();

    void CreateSocket();
    bool IsConnected() const;
    // Begins connecting; false only without a socket.
    bool ConnectToHost();
    // Writes the bytes; false only when the write reports an error, true when there is no socket.
    bool SendCommand(const QByteArray& bytes);
    void StartWatchdog();
    void StopWatchdog();

    bool Attached() const { return m_attached; }
    bool HasProcess() const { return m_process != nullptr; }
    // A program this client launched runs and its end has not been seen yet.
    bool ProgramRunning() const { return m_process && !m_processDone && m_process->state() != QProcess::NotRunning; }
    // A command is under way or waits for its turn.
    bool CommandsPending() const { return m_current >= 0 || !m_pending.isEmpty(); }

signals:
    void sig_closebackupProcess();
    void sig_processStarted();
    void sig_processStartFailed();
    // The program answered the command `code` with a line of the protocol.
    void sig_commandFinished(int code);
    // No connection, a failed write, no answer within the bound or an answer that is none of the
    // protocol's lines: the command did not reach the backup program.
    void sig_commandFailed(int code);

public slots:
    void slot_OnDataReceive();
    void slot_OnDisconnect();
    void slot_Finished(int exitCode, QProcess::ExitStatus status);
    void slot_closebackupProcess();

private slots:
    // The watchdog's time is up: on the GUI thread, a program that runs again is killed.
    void slot_WatchdogExpired();

private:
    // Queues one command code; false when there is no socket to send it on.
    bool SendCode(int code);
    // True when the program was found running; false when its launch is under way.
    bool LaunchOrAttach(bool timeRecord);
    void OnProcessStarted();
    void OnProcessError(QProcess::ProcessError error);
    void DiscardProcess();

    void PumpCommands();
    void OnSocketConnected();
    void OnSocketError();
    void WriteCurrent();
    bool TakeReply(bool ended);
    void FinishCurrent(const QList<int>& replies);
    void FailCurrent(const char* reasonKey);
    // The next command and the operator's messages start from the event loop, never from inside
    // the socket's or the process's own signal.
    void PumpLater();
    void FailPending();
    void Report(const QString& text);
    void QuitDelivered();
    void QuitFailed();
    // At shut-down: the quit that is queued or under way is carried out with bounded waits.
    bool DeliverPendingQuitNow();

    // The client's devices, the host's included, for the program to take at its start or restart.
    void HandDevicesOver();
    void ForgetProgramReport();

    static void* WatchdogProc(void* self);
    void WatchdogLoop();
    static void SetState(int32_t state);

    Settings m_settings;
    IBackupClientHost* m_host;
    QTcpSocket* m_socket = nullptr;
    QProcess* m_process = nullptr;
    QRecursiveMutex m_lock;
    bool m_quitting = false;
    bool m_connected = true;
    // The program of the process object has ended, or an attached program was told to quit: a
    // later start looks again instead of doing nothing.
    bool m_processDone = false;
    // A launch waits for the process's start; commands wait for it too.
    bool m_launching = false;
    int32_t m_launchState = 0;
    QList<int> m_pending;          // command codes in the order they were given
    int m_current = -1;            // the command under way, -1 when none
    bool m_written = false;        // the current command's line went out
    QByteArray m_reply;            // what came back for the current command so far
    QTimer m_commandBound;         // bounds the connect and, then, the write and its reply
    QTimer m_reportTimer;
    CMyThread m_watchdog;
    std::mutex m_watchdogLock;
    std::condition_variable m_watchdogWake;
    bool m_stopWatchdog = false;   // guarded by m_watchdogLock
    uint32_t m_quitTime = 0;       // guarded by m_watchdogLock
    int m_quitGrace = 0;           // guarded by m_watchdogLock
    bool m_attached = false;
};
