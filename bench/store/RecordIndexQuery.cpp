// One-day searches of one channel in a record index whose channels hold 10,000, 100,000 and
// 1,000,000 five-minute recordings (about a month, a year and ten years), at the first, middle and
// last day of each; and the recycling's read of the oldest rows. One recording of another channel
// began at time 0 (a camera whose clock was not set): it must not slow the other channels.

#include "Median.h"
#include "store/CRecordIndexDB.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <list>
#include <string>

namespace {

constexpr uint32_t kStart = 1700000000;
constexpr uint32_t kSlot = 300;
constexpr uint32_t kDay = 86400;

struct Channel {
    int device;
    int rows;
};
const Channel kChannels[] = {{1, 10000}, {2, 100000}, {3, 1000000}};

// Filled in one transaction on a connection of its own; the index's trigger keeps the longest
// recording (one of two hours in the smallest channel).
void Fill(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
    db.setDatabaseName(path);
    db.open();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO ManualRecord (devID, ip, channelNo, startTime, endTime, recordType, fileSize, "
              "fileDriver, filePath) VALUES (?, '10.0.0.1', 0, ?, ?, 4, 1024, '', ?)");
    for (const Channel& channel : kChannels) {
        for (int i = 0; i < channel.rows; ++i) {
            const uint32_t begin = kStart + static_cast<uint32_t>(i) * kSlot;
            const uint32_t length = (channel.device == 1 && i == channel.rows / 2) ? 7200 : kSlot - 1;
            q.addBindValue(channel.device);
            q.addBindValue(static_cast<qlonglong>(begin));
            q.addBindValue(static_cast<qlonglong>(begin + length));
            q.addBindValue(QString("/rec/%1/%2.h264").arg(channel.device).arg(i));
            q.exec();
        }
    }
    q.addBindValue(9);
    q.addBindValue(0);
    q.addBindValue(static_cast<qlonglong>(kStart));
    q.addBindValue(QString("/rec/9/zero.h264"));
    q.exec();
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("fill");
}

}  // namespace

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
    Fill(path);
    std::printf("index: channels of 10,000, 100,000 and 1,000,000 rows of 5 minutes, one row of another channel from time 0\n");

    for (const Channel& channel : kChannels) {
        const uint32_t lastDay = kStart + static_cast<uint32_t>(channel.rows) * kSlot - kDay;
        const struct {
            const char* name;
            uint32_t begin;
        } days[] = {{"first", kStart}, {"middle", kStart + (lastDay - kStart) / 2}, {"last", lastDay}};
        for (const auto& day : days) {
            int found = 0;
            const Timing micros = TimeMicroseconds(50, [&](int) {
                RECORD_QUERY_COND c{};
                c.devID = channel.device;
                c.channelNo = 0;
                c.recordType = 4;
                c.startTime = day.begin;
                c.endTime = day.begin + kDay - 1;
                c.maxRows = 320;
                std::list<RECORD_FILE_INFO> rows;
                found = index.QueryByCondition(c, rows);
            });
            const std::string what = "one day, " + std::to_string(channel.rows) + " rows, " + day.name + " day (" +
                                     std::to_string(found) + " found)";
            Report(what.c_str(), micros, 5000);
        }
    }
    Report("QueryByDrive, 50 oldest rows", MedianMicroseconds(100, [&](int) {
               std::list<RECORD_FILE_INFO> rows;
               index.QueryByDrive("", rows, 50, CRecordIndexDB::kManualRecord);
           }), 10000);
    index.Close();
    return 0;
}
