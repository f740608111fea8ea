#pragma once
// The backup program's controller: starts the program (or finds it running), sends it one command
// line per connection to 127.0.0.1 and turns its replies into the backup state of the global context;
// notices when the program ends and, 45 seconds after a quit, kills a program that is running again.
// Everything runs on the GUI thread except the watchdog, which only waits and then asks the GUI
// thread to look at the state.

#include <QByteArray>
#include <QRecursiveMutex>
#include <QObject>
#include <QProcess>
#include <QString>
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
    static constexpr int kWaitMs = 30000;
    static constexpr int kSocketWaitMs = 5000;
    // How long the client, when it goes, lets a program that was told to quit end on its own.
    static constexpr int kExitGraceMs = 5000;
    static constexpr const char* kProgramName = "rurivi-tornavel";

    struct Settings {
        QString program;   // the program file
        quint16 port = kDefaultPort;
        int quitGraceSeconds = kQuitGraceSeconds;
        int exitGraceMs = kExitGraceMs;
    };
    // The program beside the client; the port from Config.ini "Basic/BackupPort" (9800 when unset).
    static Settings ProgramSettings(const QString& configPath);

    CClient(const Settings& settings, IBackupClientHost* host, QObject* parent = nullptr);
    ~CClient() override;
    void SetSettings(const Settings& settings) { m_settings = settings; }

    bool StartProcess(bool timeRecord);
    bool StartBackup();
    bool PauseBackup();
    bool RestartBackup();
    bool QuitBackup();

    void CreateSocket();
    bool IsConnected() const;
    bool ConnectToHost();
    bool SendCommand(const QByteArray& bytes);
    void StartWatchdog();
    void StopWatchdog();

    bool Attached() const { return m_attached; }
    bool HasProcess() const { return m_process != nullptr; }
    // A program this client launched runs and its end has not been seen yet.
    bool ProgramRunning() const { return m_process && !m_processDone && m_process->state() != QProcess::NotRunning; }

signals:
    void sig_closebackupProcess();

public slots:
    void slot_OnDataReceive();
    void slot_OnDisconnect();
    void slot_Finished(int exitCode, QProcess::ExitStatus status);
    void slot_closebackupProcess();

private slots:
    // The watchdog's time is up: on the GUI thread, a program that runs again is killed.
    void slot_WatchdogExpired();

private:
    // The steps of sending one command code; true when it went out on a connection.
    bool SendCode(int code);
    bool LaunchOrAttach(bool timeRecord);
    void DiscardProcess();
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
    CMyThread m_watchdog;
    std::mutex m_watchdogLock;
    std::condition_variable m_watchdogWake;
    bool m_stopWatchdog = false;   // guarded by m_watchdogLock
    uint32_t m_quitTime = 0;       // guarded by m_watchdogLock
    int m_quitGrace = 0;           // guarded by m_watchdogLock
    bool m_attached = false;
};
