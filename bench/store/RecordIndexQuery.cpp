// A one-day query of one channel over a record index of 1,000,000 rows.

#include "Median.h"
#include "store/CRecordIndexDB.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <list>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + "/StoryageInfo.db";
    CRecordIndexDB index;
    if (!index.OpenFile(path))
        return 1;
    for (int kind = 0; kind < 3; ++kind)
        index.CreateTable(kind);

    // 100 channels (10 devices of 10), one 5-minute recording each after the other: 10,000 rows a
    // channel, about 35 days. Filled in one transaction on a connection of its own.
    constexpr int kRows = 1000000;
    constexpr int kChannels = 100;
    constexpr uint32_t kStart = 1700000000;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO ManualRecord (devID, ip, channelNo, startTime, endTime, recordType, fileSize, "
                  "fileDriver, filePath) VALUES (?, '10.0.0.1', ?, ?, ?, 4, 1024, '', ?)");
        for (int i = 0; i < kRows; ++i) {
            const int channel = i % kChannels;
            const uint32_t begin = kStart + (i / kChannels) * 300;
            q.addBindValue(1 + channel / 10);
            q.addBindValue(channel % 10);
            q.addBindValue(static_cast<qlonglong>(begin));
            q.addBindValue(static_cast<qlonglong>(begin + 299));
            q.addBindValue(QString("/rec/%1.h264").arg(i));
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
    std::printf("index: %d rows, %d channels\n", kRows, kChannels);

    Report("QueryByCondition, one channel, one day (288 rows)", MedianMicroseconds(100, [&](int i) {
               RECORD_QUERY_COND c{};
               c.devID = 1 + (i % 10);
               c.channelNo = i % 10;
               c.recordType = 4;
               c.startTime = kStart + (i % 30) * 86400;
               c.endTime = c.startTime + 86399;
               c.maxRows = 320;
               std::list<RECORD_FILE_INFO> rows;
               index.QueryByCondition(c, rows);
           }), 10000);
    Report("QueryByDrive, 50 oldest rows", MedianMicroseconds(100, [&](int) {
               std::list<RECORD_FILE_INFO> rows;
               index.QueryByDrive("", rows, 50, CRecordIndexDB::kManualRecord);
           }), 10000);
    index.Close();
    return 0;
}
