#pragma once
// The alarm and operation logs in ProcessInfo.db: one table pair per local user, and a purge
// thread that removes old rows once a day. Every operation may be called from any thread; each
// thread works through its own connection to the file.

#include "CLogConnections.h"
#include "LOG_QUERY_COND.h"
#include "LogRetention.h"
#include "OPERATE_LOG_INFO.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CMyThread;
class CGlobalContext;
class QSqlDatabase;
class QSqlQuery;

class CLogDatabase
{
public:
    using UserSource = std::function<QString()>;
    using Clock = std::function<uint32_t()>;
    using RetentionSource = std::function<LogRetention()>;

    CLogDatabase();
    ~CLogDatabase();
    CLogDatabase(const CLogDatabase&) = delete;
    CLogDatabase& operator=(const CLogDatabase&) = delete;

    // Set up by the owner before Open; the current user is asked anew at every call.
    void SetUserSource(UserSource source);
    // The folder of ProcessInfo.db; by default "../Organization" beside the program.
    void SetFolder(const QString& folder);
    // The purge thread's clock (seconds since 1970) and retention; by default the system clock and
    // the global context's settings.
    void SetClock(Clock clock);
    void SetRetentionSource(RetentionSource source);
    // Length of one purge-thread turn; a check comes every tenth turn.
    void SetTurnInterval(unsigned milliseconds);

    bool Open();
    void CreateTables();
    bool InsertAlarmRecord(const EVENT_INFO* record);
    bool InsertOperateRecord(const OPERATE_LOG_INFO* record);
    bool DeleteAlarmsByDevice(uint32_t deviceId);
    bool DeleteAlarmRecord(const EVENT_INFO* record);
    bool DeleteOperateRecords(uint32_t time);
    int SelectAlarmRecords(LOG_QUERY_COND condition, EVENT_INFO* out);
    int SelectOperateRecords(const QString& user, uint32_t begin, uint32_t end, OPERATE_LOG_INFO* out, int limit);
    void DropTables(const QString& user);
    // Makes the indexes the searches read for the current user's tables, however many rows they
    // hold; the purge thread does it for tables that CreateTables found too big.
    void CreateSearchIndexes();
    void StartPurgeThread();
    void StopPurgeThread();
    void Close();

    QString DatabaseName() const;
    // Checks made by the purge thread so far (a check purges only once a day).
    int PurgeChecks() const { return m_checks; }

    // The retention the settings hold: a value that is missing, not a number or negative gives the
    // default, so that a damaged Config.ini never empties the logs.
    static LogRetention ConfiguredRetention(const CGlobalContext& context);

    // The user's part of the table names: names that differ only in letter case get tables of their own.
    static QString TableUser(const QString& user);
    static QString AlarmTable(const QString& user);
    static QString OperationTable(const QString& user);

private:
    static void* PurgeThreadMain(void* self);
    void PurgeLoop();
    void PurgeCheck();
    void WaitOneTurn();
    QString User(const QString& given = QString()) const;
    bool Prepare(QSqlQuery& query, const QString& sql);
    // The search indexes of the user's tables; with `evenIfBig` false only for small tables.
    void CreateIndexes(QSqlDatabase& db, const QString& user, bool evenIfBig);
    static void RenameEarlierTable(QSqlDatabase& db, const QString& prefix, const QString& user);

    UserSource m_user;
    QString m_folder;
    Clock m_clock;
    RetentionSource m_retention;
    std::atomic<unsigned> m_turnMs{1000};

    CLogConnections m_connections;
    mutable std::mutex m_nameLock;
    QString m_databaseName;

    std::unique_ptr<CMyThread> m_purgeThread;
    std::atomic<bool> m_stop{false};
    std::mutex m_turnLock;
    std::condition_variable m_turnWake;
    uint32_t m_lastPurge = 0;   // purge thread only
    std::atomic<int> m_checks{0};
};
