// The searches against a brute-force reference over the same rows: ranges of every width, limits
// below and above the range, every alarm filter, with rows written out of time order so that id
// order and time order differ. The table is big enough that each search takes the way it would take
// in a long-used log, and the same cases run on a file of an earlier version, before and after its
// indexes are made.

#include "LogFixture.h"

#include <QSqlError>

#include <string>
#include <tuple>
#include <vector>

namespace {

struct WrittenRow {
    uint32_t device;
    int channel;
    int type;
    uint32_t time;
    std::string text;
};

using AlarmRow = std::tuple<uint32_t, int, int, uint32_t>;   // device, channel, type, time
using OperationRow = std::tuple<uint32_t, std::string>;

struct Range {
    const char* name;
    uint32_t begin, end;
};

struct Filter {
    int device, channel, type;
};

constexpr int kRows = 90000;
constexpr int kTypes[] = {0, 1, 3, 7, 12};

}  // namespace

class LogSearch : public LogFixture {
protected:
    static constexpr uint32_t kStart = kNow - 5 * kDay;
    static constexpr uint32_t kLone = kStart - 30 * kDay;   // written last, older than every other row

    // Device 4 has one early row and then every row from 60000 on; every 13th row has a time far
    // from its neighbours'.
    static WrittenRow RowAt(int i)
    {
        const uint32_t device = (i == 5 || i >= 60000) ? 4 : uint32_t(i % 3 + 1);
        const uint32_t offset = i % 13 == 0 ? uint32_t((int64_t(i) * 7919) % kRows) : uint32_t(i);
        return {device, i % 4, kTypes[i % 5], kStart + offset, "entry " + std::to_string(i)};
    }

    // The rows go in through a connection of the test's own, in one transaction.
    void WriteRows()
    {
        for (int i = 0; i < kRows; ++i)
            written.push_back(RowAt(i));
        written.push_back({2, 1, 12, kLone, "lone"});
        bool committed = false;
        WithOwnConnection([&](QSqlDatabase& fill) {
            ASSERT_TRUE(fill.transaction());
            QSqlQuery alarm(fill), operation(fill);
            ASSERT_TRUE(alarm.prepare(QStringLiteral(
                "INSERT INTO alarmguest (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)")));
            ASSERT_TRUE(operation.prepare(
                QStringLiteral("INSERT INTO operaterguest (receiveTime, description) VALUES (?, ?)")));
            for (const WrittenRow& row : written) {
                const QString time = CLogTime::ToText(row.time);
                alarm.bindValue(0, row.device);
                alarm.bindValue(1, row.channel);
                alarm.bindValue(2, row.type);
                alarm.bindValue(3, time);
                ASSERT_TRUE(alarm.exec()) << alarm.lastError().text().toStdString();
                operation.bindValue(0, time);
                operation.bindValue(1, QString::fromStdString(row.text));
                ASSERT_TRUE(operation.exec());
            }
            committed = fill.commit();
        });
        ASSERT_TRUE(committed);
    }

    // What a file of an earlier version holds: the tables without any index of their own.
    void DropIndexes()
    {
        QStringList indexes;
        WithOwnConnection([&](QSqlDatabase& raw) {
            {
                QSqlQuery names(raw);
                ASSERT_TRUE(names.exec(
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")));
                while (names.next())
                    indexes << names.value(0).toString();
            }
            for (QString index : indexes)
                ASSERT_TRUE(QSqlQuery(raw).exec(QStringLiteral("DROP INDEX \"%1\"").arg(index.replace('"', "\"\""))));
        });
        ASSERT_FALSE(indexes.isEmpty());
    }

    // Indexes of a table made by a statement (not SQLite's own for its keys).
    int Indexes(const QString& table)
    {
        int count = -1;
        WithOwnConnection([&](QSqlDatabase& raw) {
            QSqlQuery query(raw);
            query.prepare(QStringLiteral(
                "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
            query.addBindValue(table);
            if (query.exec() && query.next())
                count = query.value(0).toInt();
        });
        return count;
    }

    static std::vector<Range> Ranges()
    {
        return {
            {"empty", kStart + 100, kStart + 100},
            {"before every row", kLone - kDay, kLone - 10},
            {"one row", kLone, kLone + 1},
            {"narrow", kStart + 70000, kStart + 70600},
            {"wide, early", kStart, kStart + 40000},
            {"wide, late", kStart + 55000, kStart + kRows},
            {"whole", 0, kNow + 3650 * kDay},
        };
    }

    std::vector<AlarmRow> ExpectedAlarms(const Filter& f, const Range& r, int limit) const
    {
        const bool byChannel = f.device > 0 && f.channel != -1 && f.type != 4 && f.type != 5 && f.type != 7;
        std::vector<AlarmRow> rows;
        for (const WrittenRow& row : written) {
            if (int(rows.size()) == limit)
                break;
            if (row.time >= r.begin && row.time < r.end && (f.type == 20 || row.type == f.type) &&
                (f.device == 0 || int(row.device) == f.device) && (!byChannel || row.channel == f.channel))
                rows.emplace_back(row.device, row.channel, row.type, row.time);
        }
        return rows;
    }

    std::vector<OperationRow> ExpectedOperations(const Range& r, int limit) const
    {
        std::vector<OperationRow> rows;
        for (const WrittenRow& row : written)
            if (int(rows.size()) < limit && row.time >= r.begin && row.time < r.end)
                rows.emplace_back(row.time, row.text);
        return rows;
    }

    // Every case of the table, checked against the reference.
    void SearchesMatchTheReference()
    {
        const Filter filters[] = {
            {0, -1, 20},   // time only
            {0, 2, 3},     // type; the channel is ignored without a device
            {2, -1, 20},   // device
            {4, -1, 20},   // device with one early row and many late ones
            {2, -1, 1},    // device and type
            {2, 3, 7},     // device-level type: the channel is ignored
            {2, 1, 20},    // device and channel
            {2, 1, 12},    // device, channel and type
        };
        constexpr int kMostRows = 5000;   // above the narrow ranges, below the wide ones
        std::vector<EVENT_INFO> alarms(kMostRows);
        std::vector<EVENT_INFO> events(kMostRows);
        std::vector<OPERATE_LOG_INFO> operations(kMostRows);
        for (const Range& r : Ranges()) {
            for (int limit : {1, 200, kMostRows}) {
                SCOPED_TRACE(testing::Message() << r.name << ", limit " << limit);
                for (const Filter& f : filters) {
                    SCOPED_TRACE(testing::Message() << "device " << f.device << " channel " << f.channel << " type "
                                                    << f.type);
                    LOG_QUERY_COND c;
                    c.devId = f.device;
                    c.channel = f.channel;
                    c.alarmType = f.type;
                    c.begin = r.begin;
                    c.end = r.end;
                    c.limit = limit;
                    const int n = db.SelectAlarmRecords(c, alarms.data());
                    ASSERT_GE(n, 0);
                    std::vector<AlarmRow> found;
                    for (int i = 0; i < n; ++i)
                        found.emplace_back(alarms[i].DevID, alarms[i].Channel, alarms[i].Type, alarms[i].Time);
                    ASSERT_EQ(found, ExpectedAlarms(f, r, limit));
                }
                for (size_t i = 0; i < operations.size(); ++i)
                    operations[i] = OPERATE_LOG_INFO{&events[i], {}};
                const int n = db.SelectOperateRecords(QString(), r.begin, r.end, operations.data(), limit);
                ASSERT_GE(n, 0);
                std::vector<OperationRow> found;
                for (int i = 0; i < n; ++i)
                    found.emplace_back(uint32_t(events[i].Time), operations[i].text);
                ASSERT_EQ(found, ExpectedOperations(r, limit));
            }
        }
    }

    std::vector<WrittenRow> written;   // in id order
};

TEST_F(LogSearch, EveryFormGivesTheOldestRowsOfItsRange)
{
    ASSERT_TRUE(db.Open());
    db.CreateTables();
    EXPECT_EQ(Indexes("alarmguest"), 3) << "a new table gets its indexes at once";
    EXPECT_EQ(Indexes("operaterguest"), 1);
    WriteRows();
    SearchesMatchTheReference();
}

TEST_F(LogSearch, AnEarlierFileGetsItsIndexesAwayFromTheLoginAndSearchesTheSame)
{
    ASSERT_TRUE(db.Open());
    db.CreateTables();
    DropIndexes();
    WriteRows();
    db.StopPurgeThread();
    db.Close();

    // The login step on a big file leaves the indexes to the purge thread, whose check is far off.
    db.SetTurnInterval(60000);
    ASSERT_TRUE(db.Open());
    db.CreateTables();
    EXPECT_EQ(Indexes("alarmguest"), 0);
    EXPECT_EQ(Indexes("operaterguest"), 0);
    SearchesMatchTheReference();

    db.StopPurgeThread();
    db.SetTurnInterval(1);
    db.StartPurgeThread();
    ASSERT_TRUE(WaitFor([&] { return Indexes("alarmguest") == 3 && Indexes("operaterguest") == 1; }));
    SearchesMatchTheReference();
    EXPECT_EQ(Count("alarmguest"), kRows + 1) << "the purge kept every row of the retention";
}
