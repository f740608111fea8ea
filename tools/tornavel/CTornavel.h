#pragma once
// The backup program: follows the record plan while it runs, answers the client's commands and
// logs what it does. Every turn (once a second, and at once after a command) it opens the files of
// the planned channels when a Regular period covers the moment, closes them when none does, and
// starts a new file when one has reached the plan's packet time.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include "CBackupPlan.h"
#include "CChannelRecorder.h"
#include "store/CRecordIndexDB.h"

class CTornavel : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString orgFolder;
        QString recordFolder;
        QString user;
        bool timeRecord = true;
    };
    explicit CTornavel(const Options& options, QObject* parent = nullptr);
    ~CTornavel() override;

    // The answer line to one command line of the protocol.
    QByteArray Command(const QByteArray& line);
    void Log(const QString& text);
    bool Running() const { return m_running; }

signals:
    void quitRequested();

private:
    void Turn();
    void LoadPlan();
    void StopAll();
    int64_t LoginOf(const DEVICE_INFO& device);
    void LogoutAll();

    Options m_options;
    bool m_running;
    CBackupPlan m_plan;
    std::vector<std::unique_ptr<CChannelRecorder>> m_recorders;
    std::map<int, int64_t> m_logins;
    std::map<int, qint64> m_loginRetry;   // device id → when a failed login may be tried again
    std::map<const CChannelRecorder*, QString> m_lastErrors;
    CRecordIndexDB m_index;
    QFile m_log;
    QTimer m_turns;
    bool m_wasRecording = false;
};
