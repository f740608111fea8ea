#include "store/CRecordIndexDB.h"

#include "store/StoreEnvironment.h"
#include "store/TextField.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <cstring>
#include <map>
#include <mutex>

namespace {

const char* kTables[] = {"ManualRecord", "TimeRecord", "Picture"};

std::atomic<int> g_serials{0};

// The connections a thread opened, removed when the thread ends.
struct ThreadConnections {
    std::map<QString, unsigned> generations;   // connection name -> generation it was opened for
    ~ThreadConnections()
    {
        for (const auto& entry : generations) {
            {
                QSqlDatabase db = QSqlDatabase::database(entry.first, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(entry.first);
        }
    }
};

ThreadConnections& Connections()
{
    thread_local ThreadConnections connections;
    return connections;
}

const char* kSelectColumns = "SELECT devID, channelNo, startTime, endTime, recordType, filesize, filePath FROM ";

// Columns are NOT NULL: an empty text must be bound as an empty string, not as a null value.
QString NotNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

void RowToRecord(const QSqlQuery& q, RECORD_FILE_INFO& r)
{
    std::memset(&r, 0, sizeof(r));
    r.devID = q.value(0).toInt();
    r.channelNo = static_cast<uint8_t>(q.value(1).toInt());
    r.startTime = static_cast<uint32_t>(q.value(2).toLongLong());
    r.endTime = static_cast<uint32_t>(q.value(3).toLongLong());
    r.recordType = static_cast<uint8_t>(q.value(4).toInt());
    r.fileSize = q.value(5).toInt();
    store::CopyTextField(r.filePath, q.value(6).toString().toUtf8().constData());
    r.bLocal = 1;
}

// Runs the query and appends its rows; their count, or -1 when it fails.
int RunQuery(QSqlQuery& q, std::list<RECORD_FILE_INFO>& out)
{
    if (!q.exec())
        return -1;
    int count = 0;
    while (q.next()) {
        RECORD_FILE_INFO record;
        RowToRecord(q, record);
        out.push_back(record);
        ++count;
    }
    return count;
}

}  // namespace

CRecordIndexDB::CRecordIndexDB() : m_serial(++g_serials) {}

CRecordIndexDB::~CRecordIndexDB()
{
    Close();
}

int CRecordIndexDB::TableKindOf(bool picture, int recordType)
{
    if (picture)
        return kPicture;
    return recordType == 4 ? kManualRecord : kTimeRecord;
}

const char* CRecordIndexDB::TableName(int kind)
{
    return kind >= 0 && kind <= 2 ? kTables[kind] : nullptr;
}

QString CRecordIndexDB::DriveName(const QString& path)
{
    const int colon = path.indexOf(':');
    return colon < 0 ? QString() : path.left(colon).toLower();
}

QString CRecordIndexDB::ConnectionName() const
{
    return QString("StoryageInfo-%1-%2").arg(m_serial).arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

bool CRecordIndexDB::ThreadDatabase(QSqlDatabase* db)
{
    if (!m_open.load())
        return false;
    const QString name = ConnectionName();
    const unsigned generation = m_generation.load();
    ThreadConnections& mine = Connections();
    auto it = mine.generations.find(name);
    if (it != mine.generations.end() && it->second == generation) {
        *db = QSqlDatabase::database(name, false);
        return db->isOpen();
    }
    if (it != mine.generations.end()) {
        {
            QSqlDatabase old = QSqlDatabase::database(name, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase fresh = QSqlDatabase::addDatabase("QSQLITE", name);
    fresh.setDatabaseName(m_dbName);
    // Several threads write the same file; wait for a lock instead of failing at once.
    fresh.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    mine.generations[name] = generation;
    if (!fresh.open()) {
        StoreEnvironment::Debug("------StoryageInfo open error %s------\n", fresh.lastError().text().toUtf8().constData());
        return false;
    }
    *db = fresh;
    return true;
}

bool CRecordIndexDB::Open()
{
    return OpenFile(StoreEnvironment::OrgFolderPath() + "/StoryageInfo.db");
}

bool CRecordIndexDB::OpenFile(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(QFileInfo(path).absolutePath());
    m_dbName = path;
    ++m_generation;
    m_open = true;
    QSqlDatabase db;
    const bool ok = ThreadDatabase(&db);
    if (!ok)
        m_open = false;
    return ok;
}

void CRecordIndexDB::Close()
{
    m_open = false;
    const QString name = ConnectionName();
    ThreadConnections& mine = Connections();
    if (mine.generations.erase(name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

void CRecordIndexDB::CreateTable(int kind)
{
    const char* table = TableName(kind);
    QSqlDatabase db;
    if (!table || !ThreadDatabase(&db))
        return;
    QSqlQuery q(db);
    q.exec(QString("CREATE TABLE IF NOT EXISTS %1 ("
                   "id INTEGER PRIMARY KEY AUTOINCREMENT, devID INTEGER NOT NULL, ip VARCHAR(256) NOT NULL, "
                   "channelNo INTEGER NOT NULL, startTime INTEGER NOT NULL, endTime INTEGER NOT NULL, "
                   "recordType INTEGER NOT NULL, filesize INTEGER NOT NULL, fileDriver VARCHAR(256) NOT NULL, "
                   "filePath VARCHAR(256) NOT NULL)")
               .arg(table));
    // Indexes for the channel search (it carries both times, so the search filters inside the
    // index), the oldest files of a drive and deletes by path.
    q.exec(QString("CREATE INDEX IF NOT EXISTS %1_channel ON %1 (devID, channelNo, recordType, startTime, endTime)")
               .arg(table));
    q.exec(QString("CREATE INDEX IF NOT EXISTS %1_drive ON %1 (fileDriver, id)").arg(table));
    q.exec(QString("CREATE INDEX IF NOT EXISTS %1_path ON %1 (filePath)").arg(table));
}

int CRecordIndexDB::QueryByCondition(const RECORD_QUERY_COND& cond, std::list<RECORD_FILE_INFO>& out)
{
    QSqlDatabase db;
    if (!ThreadDatabase(&db))
        return -1;
    const char* table = TableName(TableKindOf(cond.bPicture != 0, cond.recordType));
    QSqlQuery q(db);
    q.prepare(QString(kSelectColumns) + table +
              " WHERE devID = ? AND channelNo = ? AND recordType = ? AND startTime <= ? AND endTime >= ?"
              " ORDER BY id LIMIT ?");
    q.addBindValue(cond.devID);
    q.addBindValue(cond.channelNo);
    q.addBindValue(cond.recordType);
    q.addBindValue(static_cast<qlonglong>(static_cast<int32_t>(cond.endTime)));
    q.addBindValue(static_cast<qlonglong>(static_cast<int32_t>(cond.startTime)));
    q.addBindValue(cond.maxRows > 0 ? cond.maxRows : 0);
    return RunQuery(q, out);
}

int CRecordIndexDB::QueryByDrive(const QString& drive, std::list<RECORD_FILE_INFO>& out, int limit, int kind)
{
    const char* table = TableName(kind);
    QSqlDatabase db;
    if (!table || !ThreadDatabase(&db))
        return -1;
    QSqlQuery q(db);
    q.prepare(QString(kSelectColumns) + table + " WHERE fileDriver = ? ORDER BY id LIMIT ?");
    q.addBindValue(NotNull(drive));
    q.addBindValue(limit > 0 ? limit : 0);
    return RunQuery(q, out);
}

bool CRecordIndexDB::Insert(const RECORD_FILE_INFO& r)
{
    QSqlDatabase db;
    if (!ThreadDatabase(&db))
        return false;
    const QString path = QString::fromUtf8(r.filePath, static_cast<int>(strnlen(r.filePath, sizeof(r.filePath))));
    const QString ip = QString::fromUtf8(r.ip, static_cast<int>(strnlen(r.ip, sizeof(r.ip))));
    const char* table = TableName(TableKindOf(r.bPicture != 0, r.recordType));
    QSqlQuery q(db);
    q.prepare(QString("INSERT INTO %1 (devID, ip, channelNo, startTime, endTime, recordType, fileSize, fileDriver, "
                      "filePath) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(table));
    q.addBindValue(static_cast<qlonglong>(static_cast<uint32_t>(r.devID)));
    q.addBindValue(NotNull(ip));
    q.addBindValue(static_cast<int>(r.channelNo));
    q.addBindValue(static_cast<qlonglong>(static_cast<int32_t>(r.startTime)));
    q.addBindValue(static_cast<qlonglong>(static_cast<int32_t>(r.endTime)));
    q.addBindValue(static_cast<int>(r.recordType));
    q.addBindValue(r.fileSize);
    q.addBindValue(NotNull(DriveName(path)));
    q.addBindValue(NotNull(path));
    return q.exec();
}

void CRecordIndexDB::DeleteByPath(const QString& path, int kind)
{
    const char* table = TableName(kind);
    QSqlDatabase db;
    if (!table || !ThreadDatabase(&db))
        return;
    QSqlQuery q(db);
    q.prepare(QString("DELETE FROM %1 WHERE filePath = ?").arg(table));
    q.addBindValue(NotNull(path));
    q.exec();
}
