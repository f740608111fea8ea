#include "CLogDatabase.h"

#include "CDatabaseFileCheck.h"
#include "CLogRangeSearch.h"
#include "CLogTime.h"
#include "Utf8Field.h"
#include "app/CGlobalContext.h"
#include "app/CMyThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kPurgeEvery = 86400;   // seconds between two purges
constexpr int kTurnsPerCheck = 10;
constexpr int kEveryType = 20;

QString Quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool IsDeviceLevelType(int type)
{
    return type == 4 || type == 5 || type == 7;
}

// True when Config.ini holds a number of days for the key (leading digits, as the loader reads it).
bool HoldsDays(const QSettings& ini, const QString& key)
{
    const QString text = ini.value(key).toString().trimmed();
    return !text.isEmpty() && text.at(0).isDigit();
}

// An index the searches read, named after its table. The prefix keeps the name apart from every
// table's, since table and index names share one name space.
struct SearchIndex {
    const char* prefix;
    const char* columns;   // after the block of the id
};
// By time, and for the alarm filters by device and by type; each holds the columns its searches
// test, so that the index alone tells which rows match.
const SearchIndex kTimeIndex{"byTime:", "receiveTime"};
const SearchIndex kDeviceIndex{"byDevice:", "devID, receiveTime, alarmType, channelNo"};
const SearchIndex kTypeIndex{"byType:", "alarmType, receiveTime"};
const SearchIndex kAlarmIndexes[] = {kTimeIndex, kDeviceIndex, kTypeIndex};
const SearchIndex kOperationIndexes[] = {kTimeIndex};

// Rows of a table that CreateTables indexes at login; a table with more is left to the purge
// thread, because making the indexes of a million rows takes seconds.
constexpr int kIndexAtLogin = 20000;

QString IndexName(const SearchIndex& index, const QString& table)
{
    return Quoted(QLatin1String(index.prefix) + table);
}

// 1 when the file holds a table or index (`type`) of that name, 0 when not, -1 when the look-up failed.
int SchemaHolds(QSqlDatabase& db, const QString& type, const QString& name)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?"));
    query.addBindValue(type);
    query.addBindValue(name);
    if (!query.exec())
        return -1;
    return query.next() ? 1 : 0;
}

bool HasIndex(QSqlDatabase& db, const SearchIndex& index, const QString& table)
{
    return SchemaHolds(db, QStringLiteral("index"), QLatin1String(index.prefix) + table) == 1;
}

bool HoldsFewRows(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2)").arg(Quoted(table)).arg(kIndexAtLogin)) ||
        !query.next())
        return false;
    return query.value(0).toInt() < kIndexAtLogin;
}

// Makes the indexes the table lacks; with `evenIfBig` false only while the table is small.
template <size_t N>
void IndexTable(QSqlDatabase& db, const QString& table, const SearchIndex (&indexes)[N], bool evenIfBig)
{
    if (std::all_of(std::begin(indexes), std::end(indexes),
                    [&](const SearchIndex& index) { return HasIndex(db, index, table); }))
        return;
    if (!evenIfBig && !HoldsFewRows(db, table))
        return;
    for (const SearchIndex& index : indexes)
        QSqlQuery(db).exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3, %4)")
                               .arg(IndexName(index, table), Quoted(table), CLogRangeSearch::BlockExpression(),
                                    QLatin1String(index.columns)));
}

// The values of an alarm row, in column order: devID, channelNo, alarmType, receiveTime.
void BindAlarm(QSqlQuery& query, const EVENT_INFO& record)
{
    query.addBindValue(static_cast<qlonglong>(record.DevID));
    query.addBindValue(static_cast<int>(record.Channel));
    query.addBindValue(static_cast<int>(record.Type));
    query.addBindValue(CLogTime::ToText(static_cast<uint32_t>(record.Time)));
}

}  // namespace

CLogDatabase::CLogDatabase()
    : m_clock([] { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()); }),
      m_retention([] { return ConfiguredRetention(*CGlobalContext::GetInstance()); })
{
}

CLogDatabase::~CLogDatabase()
{
    StopPurgeThread();
}

void CLogDatabase::SetUserSource(UserSource source) { m_user = std::move(source); }
void CLogDatabase::SetFolder(const QString& folder) { m_folder = folder; }
void CLogDatabase::SetClock(Clock clock) { m_clock = std::move(clock); }
void CLogDatabase::SetRetentionSource(RetentionSource source) { m_retention = std::move(source); }
void CLogDatabase::SetTurnInterval(unsigned milliseconds) { m_turnMs = milliseconds; }

QString CLogDatabase::TableUser(const QString& user)
{
    // SQLite compares table names without regard to ASCII case, so "Admin" and "admin" would share
    // a table. An upper-case letter is written as "^" and the letter in lower case, "^" as "^^".
    QString out;
    for (QChar c : user) {
        if (c == QLatin1Char('^'))
            out += QStringLiteral("^^");
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            out += QLatin1Char('^') + c.toLower();
        else
            out += c;
    }
    return out;
}

QString CLogDatabase::AlarmTable(const QString& user)
{
    return Quoted(QStringLiteral("alarm") + TableUser(user));
}

QString CLogDatabase::OperationTable(const QString& user)
{
    return Quoted(QStringLiteral("operater") + TableUser(user));
}

void CLogDatabase::RenameEarlierTable(QSqlDatabase& db, const QString& prefix, const QString& user)
{
    // Files of earlier versions named the tables "<prefix><user>" as the name stood. A table of
    // exactly that name becomes the user's, unless the user already has one under the new name.
    // Only a name with an upper-case letter is sure to be an earlier one: any other could be the
    // new name of another user.
    const QString earlier = prefix + user;
    const QString current = prefix + TableUser(user);
    if (!std::any_of(user.begin(), user.end(), [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }))
        return;
    const QString table = QStringLiteral("table");
    if (SchemaHolds(db, table, earlier) != 1 || SchemaHolds(db, table, current) != 0)
        return;
    QSqlQuery(db).exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Quoted(earlier), Quoted(current)));
}

QString CLogDatabase::User(const QString& given) const
{
    if (!given.isEmpty())
        return given;
    return m_user ? m_user() : QString();
}

QString CLogDatabase::DatabaseName() const
{
    std::lock_guard<std::mutex> guard(m_nameLock);
    return m_databaseName;
}

bool CLogDatabase::Open()
{
    QDir folder(m_folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_folder);
    QString name;
    if (m_folder.isEmpty() ? folder.cd(QStringLiteral("../Organization")) : folder.exists())
        name = folder.absolutePath() + QStringLiteral("/ProcessInfo.db");
    {
        std::lock_guard<std::mutex> guard(m_nameLock);
        m_databaseName = name;
    }
    // A damaged file is moved aside before anything is written into it; the log starts a new one.
    // One that cannot be moved stays closed and untouched.
    if (!name.isEmpty() && !CDatabaseFileCheck::SetAsideIfDamaged(name, QStringLiteral("the alarm and operation log")))
        return false;
    const bool opened = m_connections.Open(name);
    StartPurgeThread();
    return opened;
}

bool CLogDatabase::Prepare(QSqlQuery& query, const QString& sql)
{
    // A closed database fails quietly: the callers go on without a log.
    QSqlDatabase db = m_connections.ForThisThread();
    if (!db.isOpen())
        return false;
    query = QSqlQuery(db);
    query.setForwardOnly(true);
    return query.prepare(sql);
}


void CLogDatabase::CreateTables()
{
    QSqlDatabase db = m_connections.ForThisThread();
    if (!db.isOpen())
        return;
    const QString user = User();
    RenameEarlierTable(db, QStringLiteral("alarm"), user);
    RenameEarlierTable(db, QStringLiteral("operater"), user);
    QSqlQuery alarm(db);
    alarm.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                              "devID INTEGER NOT NULL, channelNo INTEGER NOT NULL, alarmType INTEGER NOT NULL, "
                              "receiveTime datetime)")
                   .arg(AlarmTable(user)));
    QSqlQuery operation(db);
    operation.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "receiveTime datetime, description VARCHAR(256) NOT NULL)")
                       .arg(OperationTable(user)));
    CreateIndexes(db, user, false);
}

void CLogDatabase::CreateSearchIndexes()
{
    QSqlDatabase db = m_connections.ForThisThread();
    if (db.isOpen())
        CreateIndexes(db, User(), true);
}

void CLogDatabase::CreateIndexes(QSqlDatabase& db, const QString& user, bool evenIfBig)
{
    IndexTable(db, QStringLiteral("alarm") + TableUser(user), kAlarmIndexes, evenIfBig);
    IndexTable(db, QStringLiteral("operater") + TableUser(user), kOperationIndexes, evenIfBig);
}

bool CLogDatabase::InsertAlarmRecord(const EVENT_INFO* record)
{
    if (!record)
        return false;
    QSqlQuery query;
    if (!Prepare(query, QStringLiteral("INSERT INTO %1 (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)")
                           .arg(AlarmTable(User()))))
        return false;
    BindAlarm(query, *record);
    return query.exec();
}

bool CLogDatabase::InsertOperateRecord(const OPERATE_LOG_INFO* record)
{
    if (!record || !record->pEvent)
        return false;
    QSqlQuery query;
    if (!Prepare(query,
            QStringLiteral("INSERT INTO %1 (receiveTime, description) VALUES (?, ?)").arg(OperationTable(User()))))
        return false;
    query.addBindValue(CLogTime::ToText(static_cast<uint32_t>(record->pEvent->Time)));
    query.addBindValue(QString::fromUtf8(record->text, static_cast<int>(strnlen(record->text, sizeof record->text))));
    return query.exec();
}

bool CLogDatabase::DeleteAlarmsByDevice(uint32_t deviceId)
{
    QSqlQuery query;
    if (!Prepare(query, QStringLiteral("DELETE FROM %1 WHERE devID = ?").arg(AlarmTable(User()))))
        return false;
    query.addBindValue(static_cast<qlonglong>(deviceId));
    return query.exec();
}

bool CLogDatabase::DeleteAlarmRecord(const EVENT_INFO* record)
{
    if (!record)
        return false;
    QSqlQuery query;
    if (!Prepare(query, QStringLiteral("DELETE FROM %1 WHERE devID = ? AND channelNo = ? AND alarmType = ? AND "
                                      "receiveTime = ?")
                           .arg(AlarmTable(User()))))
        return false;
    BindAlarm(query, *record);
    return query.exec();
}

bool CLogDatabase::DeleteOperateRecords(uint32_t time)
{
    QSqlQuery query;
    if (!Prepare(query, QStringLiteral("DELETE FROM %1 WHERE receiveTime = ?").arg(OperationTable(User()))))
        return false;
    query.addBindValue(CLogTime::ToText(time));
    return query.exec();
}

int CLogDatabase::SelectAlarmRecords(LOG_QUERY_COND condition, EVENT_INFO* out)
{
    if (!out || condition.devId < 0)
        return -1;
    QSqlDatabase db = m_connections.ForThisThread();
    if (!db.isOpen())
        return -1;
    const int type = condition.alarmType;
    const bool byType = type != kEveryType;
    const bool byDevice = condition.devId > 0;
    const bool byChannel = byDevice && condition.channel != -1 && !IsDeviceLevelType(type);

    const QString table = QStringLiteral("alarm") + TableUser(User(condition.user));
    CLogRangeSearch search(db, Quoted(table), QStringLiteral("devID, channelNo, alarmType, receiveTime"));
    if (byDevice) {
        search.SetIndex(IndexName(kDeviceIndex, table));
        search.AddFilter({QStringLiteral("devID"), condition.devId});
    } else {
        search.SetIndex(IndexName(byType ? kTypeIndex : kTimeIndex, table));
    }
    if (byType)
        search.AddFilter({QStringLiteral("alarmType"), type});
    if (byChannel)
        search.AddFilter({QStringLiteral("channelNo"), condition.channel});
    int rows = 0;
    return search.Run(CLogTime::ToText(static_cast<uint32_t>(condition.begin)),
                      CLogTime::ToText(static_cast<uint32_t>(condition.end)), condition.limit,
                      [&](const QSqlQuery& row) {
                          EVENT_INFO& record = out[rows++];
                          record.DevID = static_cast<uint32_t>(row.value(0).toLongLong());
                          record.Channel = static_cast<uint8_t>(row.value(1).toInt());
                          record.Type = static_cast<uint8_t>(row.value(2).toInt());
                          record.Time = CLogTime::FromText(row.value(3).toString());
                      });
}

int CLogDatabase::SelectOperateRecords(const QString& user, uint32_t begin, uint32_t end, OPERATE_LOG_INFO* out,
                                       int limit)
{
    if (!out)
        return -1;
    QSqlDatabase db = m_connections.ForThisThread();
    if (!db.isOpen())
        return -1;
    const QString table = QStringLiteral("operater") + TableUser(User(user));
    CLogRangeSearch search(db, Quoted(table), QStringLiteral("receiveTime, description"));
    search.SetIndex(IndexName(kTimeIndex, table));
    int rows = 0;
    return search.Run(CLogTime::ToText(begin), CLogTime::ToText(end), limit, [&](const QSqlQuery& row) {
        OPERATE_LOG_INFO& entry = out[rows++];
        if (entry.pEvent)
            entry.pEvent->Time = CLogTime::FromText(row.value(0).toString());
        Utf8Field::Copy(entry.text, sizeof entry.text, row.value(1).toString().toUtf8().constData());
    });
}

void CLogDatabase::DropTables(const QString& user)
{
    QSqlDatabase db = m_connections.ForThisThread();
    if (!db.isOpen())
        return;
    QSqlQuery(db).exec(QStringLiteral("DROP TABLE %1").arg(AlarmTable(user)));
    QSqlQuery(db).exec(QStringLiteral("DROP TABLE %1").arg(OperationTable(user)));
}

void CLogDatabase::StartPurgeThread()
{
    m_stop = false;
    if (!m_purgeThread)
        m_purgeThread = std::make_unique<CMyThread>();
    if (m_purgeThread->isRunning())
        return;
    m_purgeThread->SetFunc(&CLogDatabase::PurgeThreadMain, this);
    m_purgeThread->start();
}

void CLogDatabase::StopPurgeThread()
{
    {
        std::lock_guard<std::mutex> guard(m_turnLock);
        m_stop = true;
    }
    m_turnWake.notify_all();
    if (m_purgeThread)
        m_purgeThread->wait();
}

void CLogDatabase::Close()
{
    m_connections.Close();
}

void* CLogDatabase::PurgeThreadMain(void* self)
{
    static_cast<CLogDatabase*>(self)->PurgeLoop();
    return nullptr;
}

void CLogDatabase::PurgeLoop()
{
    int turns = 0;
    while (!m_stop) {
        if (++turns == kTurnsPerCheck) {
            turns = 0;
            PurgeCheck();
        } else {
            WaitOneTurn();
        }
    }
}

void CLogDatabase::WaitOneTurn()
{
    std::unique_lock<std::mutex> lock(m_turnLock);
    m_turnWake.wait_for(lock, std::chrono::milliseconds(m_turnMs.load()), [this] { return m_stop.load(); });
}

void CLogDatabase::PurgeCheck()
{
    const LogRetention retention = m_retention();
    const uint32_t now = m_clock();
    // The indexes of a big table that CreateTables left out are made here, away from the GUI.
    CreateSearchIndexes();
    ++m_checks;
    if (static_cast<uint32_t>(now - m_lastPurge) <= kPurgeEvery)
        return;
    const QString user = User();
    QSqlQuery operations;
    if (Prepare(operations, QStringLiteral("DELETE FROM %1 WHERE receiveTime <= ?").arg(OperationTable(user)))) {
        operations.addBindValue(CLogTime::DaysBefore(now, retention.operationDays));
        operations.exec();
    }
    QSqlQuery alarms;
    if (Prepare(alarms, QStringLiteral("DELETE FROM %1 WHERE receiveTime <= ?").arg(AlarmTable(user)))) {
        alarms.addBindValue(CLogTime::DaysBefore(now, retention.alarmDays));
        alarms.exec();
    }
    m_lastPurge = now;
}

LogRetention CLogDatabase::ConfiguredRetention(const CGlobalContext& context)
{
    LogRetention retention;
    const QString path = context.ConfigPath();
    if (path.isEmpty())
        return retention;
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // One read of each value: the settings dialog may change it between the test and the use.
    const int32_t alarmDays = context.AlarmLogSaveTime.load();
    const int32_t operationDays = context.SystemLogSaveTime.load();
    if (HoldsDays(ini, QStringLiteral("Logs/AlarmLogSaveTime")) && alarmDays >= 0)
        retention.alarmDays = alarmDays;
    if (HoldsDays(ini, QStringLiteral("Logs/SystemLogSaveTime")) && operationDays >= 0)
        retention.operationDays = operationDays;
    return retention;
}
