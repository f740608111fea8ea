#pragma once
// The local record index StoryageInfo.db (SQLite through Qt Sql). Qt lets a connection be used only
// by the thread that made it, so every thread gets its own connection to the same file.

#include "store/RecordFileInfo.h"
#include "store/RecordQueryCond.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <list>

class CRecordIndexDB {
public:
    enum TableKind { kManualRecord = 0, kTimeRecord = 1, kPicture = 2 };

    CRecordIndexDB();
    ~CRecordIndexDB();

    // Opens "<organisation folder>/StoryageInfo.db", creating the folder when it is missing.
    bool Open();
    // Opens another database file (benchmarks and tests).
    bool OpenFile(const QString& path);
    void Close();
    void CreateTable(int kind);
    int QueryByCondition(const RECORD_QUERY_COND& cond, std::list<RECORD_FILE_INFO>& out);
    int QueryByDrive(const QString& drive, std::list<RECORD_FILE_INFO>& out, int limit, int kind);
    // A row with its row number, for walks that go on after the last row they saw.
    struct IndexedRecord {
        qint64 id = 0;
        RECORD_FILE_INFO record{};
    };
    // As QueryByDrive, for the rows after row `afterId` only.
    int QueryByDriveAfter(const QString& drive, qint64 afterId, std::list<IndexedRecord>& out, int limit, int kind);
    // Paths are stored as the bytes they are: a file name that is not UTF-8 is still found.
    bool Insert(const RECORD_FILE_INFO& record);
    void DeleteByPath(const QString& path, int kind);
    void DeleteByStoredPath(const QByteArray& path, int kind);

    static int TableKindOf(bool picture, int recordType);
    static const char* TableName(int kind);
    // The text of a path before its first ":", in lower case; empty without a ":".
    static QString DriveName(const QString& path);
    // The statement of QueryByCondition on a table; its values are bound in the order devID,
    // channelNo, recordType, window end, window begin, window begin, table name, row limit.
    static QString ConditionQuery(const char* table);

private:
    QString ConnectionName() const;
    bool ThreadDatabase(class QSqlDatabase* db);

    const int m_serial;             // tells the connections of two index objects apart
    QString m_dbName;
    std::atomic<bool> m_open{false};
    std::atomic<unsigned> m_generation{0};   // moves on at every open, so stale connections reopen
};
