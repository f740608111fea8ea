#include "store/CRecordIndexDB.h"
#include "CDatabaseFileCheck.h"

#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XmlFile.h"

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

// File names are kept as the bytes they are: UTF-8 names as text (as they always were), any other
// name as a blob of its bytes, so that it is still found, deleted and recycled.
QVariant PathValue(const QByteArray& bytes)
{
    if (XmlFile::IsUtf8(bytes.toStdString()))
        return QString::fromUtf8(bytes);
    return bytes;
}

QByteArray PathBytes(const char* path)
{
    return QByteArray(path, static_cast<int>(strnlen(path, sizeof(RECORD_FILE_INFO::filePath))));
}

// The columns of kSelectColumns, starting at column `first`.
void RowToRecord(const QSqlQuery& q, RECORD_FILE_INFO& r, int first = 0)
{
    std::memset(&r, 0, sizeof(r));
    r.devID = q.value(first).toInt();
    r.channelNo = static_cast<uint8_t>(q.value(first + 1).toInt());
    r.startTime = static_cast<uint32_t>(q.value(first + 2).toLongLong());
    r.endTime = static_cast<uint32_t>(q.value(first + 3).toLongLong());
    r.recordType = static_cast<uint8_t>(q.value(first + 4).toInt());
    r.fileSize = q.value(first + 5).toInt();
    store::CopyTextField(r.filePath, q.value(first + 6).toByteArray().constData());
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
    if (!path.isEmpty()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A damaged index is moved aside before anything is written into it; a new one is made.
        if (!CDatabaseFileCheck::SetAsideIfDamaged(path, QStringLiteral("the index of local recordings")))
            return false;
    }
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
    // The longest recording of each channel bounds how far before a search window a row that overlaps
    // it can start, so a search reads the window's rows and not the channel's whole history; one odd
    // row slows only its own channel. Kept by a trigger, so every writer of the file keeps it; deletes
    // only make it looser.
    q.exec("CREATE TABLE IF NOT EXISTS ChannelSpan (tableName TEXT NOT NULL, devID INTEGER NOT NULL, "
           "channelNo INTEGER NOT NULL, longest INTEGER NOT NULL, PRIMARY KEY (tableName, devID, channelNo))");
    q.exec(QString("DROP TRIGGER IF EXISTS %1_span").arg(table));   // the bound of the whole table, before
    QSqlQuery known(db);
    known.prepare("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?");
    known.addBindValue(QString(table) + "_channelspan");
    if (!known.exec() || known.next())
        return;
    db.transaction();
    q.exec(QString("CREATE TRIGGER %1_channelspan AFTER INSERT ON %1 BEGIN "
                   "INSERT OR IGNORE INTO ChannelSpan VALUES ('%1', NEW.devID, NEW.channelNo, 0); "
                   "UPDATE ChannelSpan SET longest = MAX(longest, NEW.endTime - NEW.startTime) "
                   "WHERE tableName = '%1' AND devID = NEW.devID AND channelNo = NEW.channelNo; END")
               .arg(table));
    q.exec(QString("INSERT OR REPLACE INTO ChannelSpan (tableName, devID, channelNo, longest) "
                   "SELECT '%1', devID, channelNo, MAX(0, MAX(endTime - startTime)) FROM %1 GROUP BY devID, channelNo")
               .arg(table));
    db.commit();
}

QString CRecordIndexDB::ConditionQuery(const char* table)
{
    // No row starts earlier than the window's begin minus the channel's longest recording; without a
    // known longest recording there is no such bound.
    return QString(kSelectColumns) + table +
           " WHERE devID = ? AND channelNo = ? AND recordType = ? AND startTime <= ? AND endTime >= ?"
           " AND startTime >= ? - COALESCE((SELECT longest FROM ChannelSpan WHERE tableName = ? AND devID = ?"
           " AND channelNo = ?), 1 << 40)"
           " ORDER BY id LIMIT ?";
}

int CRecordIndexDB::QueryByCondition(const RECORD_QUERY_COND& cond, std::list<RECORD_FILE_INFO>& out)
{
    QSqlDatabase db;
    if (!ThreadDatabase(&db))
        return -1;
    const char* table = TableName(TableKindOf(cond.bPicture != 0, cond.recordType));
    QSqlQuery q(db);
    q.prepare(ConditionQuery(table));
    const auto begin = static_cast<qlonglong>(static_cast<int32_t>(cond.startTime));
    q.addBindValue(cond.devID);
    q.addBindValue(cond.channelNo);
    q.addBindValue(cond.recordType);
    q.addBindValue(static_cast<qlonglong>(static_cast<int32_t>(cond.endTime)));
    q.addBindValue(begin);
    q.addBindValue(begin);
    q.addBindValue(QString(table));
    q.addBindValue(cond.devID);
    q.addBindValue(cond.channelNo);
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

int CRecordIndexDB::QueryByDriveAfter(const QString& drive, qint64 afterId, std::list<IndexedRecord>& out, int limit,
                                      int kind)
{
    const char* table = TableName(kind);
    QSqlDatabase db;
    if (!table || !ThreadDatabase(&db))
        return -1;
    QSqlQuery q(db);
    q.prepare(QString(kSelectColumns).replace("SELECT ", "SELECT id, ") + table +
              " WHERE fileDriver = ? AND id > ? ORDER BY id LIMIT ?");
    q.addBindValue(NotNull(drive));
    q.addBindValue(afterId);
    q.addBindValue(limit > 0 ? limit : 0);
    if (!q.exec())
        return -1;
    int count = 0;
    while (q.next()) {
        IndexedRecord row;
        row.id = q.value(0).toLongLong();
        RowToRecord(q, row.record, 1);
        out.push_back(row);
        ++count;
    }
    return count;
}

bool CRecordIndexDB::Insert(const RECORD_FILE_INFO& r)
{
    QSqlDatabase db;
    if (!ThreadDatabase(&db))
        return false;
    const QByteArray path = PathBytes(r.filePath);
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
    q.addBindValue(NotNull(DriveName(QString::fromUtf8(path))));
    q.addBindValue(PathValue(path));
    return q.exec();
}

void CRecordIndexDB::DeleteByPath(const QString& path, int kind)
{
    DeleteByStoredPath(path.toUtf8(), kind);
}

void CRecordIndexDB::DeleteByStoredPath(const QByteArray& path, int kind)
{
    const char* table = TableName(kind);
    QSqlDatabase db;
    if (!table || !ThreadDatabase(&db))
        return;
    QSqlQuery q(db);
    q.prepare(QString("DELETE FROM %1 WHERE filePath = ?").arg(table));
    q.addBindValue(PathValue(path));
    q.exec();
}
