#pragma once
// The backup program: follows the record plan while it runs, answers the client's commands and
// logs what it does. Every turn (once a second, and at once after a command or a device's event) it
// opens the files of the planned channels when a Regular period covers the moment, or an MD or Alarm
// period and the channel's motion or alarm input event, closes them when nothing asks for them, and
// starts a new file when one has reached the plan's packet time. Its state and the channels it
// cannot record go to its report for the client. It writes no file of the client but its log, its
// report, its recordings and their index entries.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "CBackupPlan.h"
#include "CChannelRecorder.h"
#include "CPlanDevices.h"
#include "store/CBackupProgramReport.h"
#include "store/CRecordIndexDB.h"

class CTornavel : public QObject {
    Q_OBJECT
public:
    // The log moves to tornavel.log.1 when it reaches this size, so it never holds more than twice it.
    static constexpr qint64 kLogLimit = 2 * 1024 * 1024;
    // Restarts closer together than this are carried out as one, at its end.
    static constexpr int kRestartGapMs = 1000;
    // Less free room than this on the record folder's disk counts as a full disk.
    static constexpr qint64 kLeastFreeBytes = 8 * 1024 * 1024;

    struct Options {
        QString orgFolder;
        QString recordFolder;
        QString user;
        bool timeRecord = true;
        qint64 logLimit = kLogLimit;
    };
    explicit CTornavel(const Options& options, QObject* parent = nullptr);
    ~CTornavel() override;

    // The answer line to one command line of the protocol.
    QByteArray Command(const QByteArray& line);
    void Log(const QString& text);
    bool Running() const { return m_running; }
    // Closes the files and asks the program to end, as a quit command does.
    void Quit();

signals:
    void quitRequested();

private:
    void Turn();
    void Restart();
    void LoadPlan();
    void RotateLog();
    void Unrecordable(const CChannelRecorder& recorder, CBackupProgramReport::Reason reason, int code);
    void Recordable(const CChannelRecorder& recorder);
    void Report();
    // Events come on the library's thread and are handed to the program's.
    static int OnDeviceEvent(int64_t loginHandle, uint32_t alarmType, const void* states, uint32_t length,
                             uint64_t user);
    void TakeEvent(int64_t loginHandle, uint32_t alarmType, const QByteArray& states);
    // A motion (kMotion) or alarm input (kAlarm) event of the channel lasts, or began less than the
    // link packet time ago.
    bool EventLasts(int deviceId, int channelNo, int type, qint64 nowMs) const;
    bool Wanted(const CChannelRecorder& recorder, int types, qint64 nowMs) const;
    // Free room on the record folder's disk: with covering, the oldest closed backups of the folder
    // are removed until there is; false when there is not.
    bool MakeRoom();
    bool RemoveOldestBackup();
    void StopAll();
    int64_t LoginOf(const DEVICE_INFO& device);
    void LogoutAll();

    Options m_options;
    bool m_running;
    CBackupPlan m_plan;
    CPlanDevices m_devices;
    std::vector<std::unique_ptr<CChannelRecorder>> m_recorders;
    std::vector<CBackupProgramReport::Unrecorded> m_unknown;   // plan channels of devices nobody knows
    std::vector<CBackupProgramReport::Unrecorded> m_failing;   // channels whose last try failed
    CBackupProgramReport m_lastReport;
    bool m_reported = false;
    struct Event {
        bool active = false;
        qint64 startMs = 0;
    };
    std::map<std::tuple<int, int, int>, Event> m_events;   // (device id, kMotion or kAlarm, channel)
    bool m_diskFull = false;
    QElapsedTimer m_sinceRestart;
    QTimer m_lateRestart;
    int m_restartsTakenAsOne = 0;
    std::map<int, int64_t> m_logins;
    std::map<int, qint64> m_loginRetry;   // device id → when a failed login may be tried again
    std::map<int, int32_t> m_loginErrors;   // device id → the error of its last failed login
    std::map<const CChannelRecorder*, QString> m_lastErrors;
    CRecordIndexDB m_index;
    QFile m_log;
    QTimer m_turns;
    bool m_wasRecording = false;
};
