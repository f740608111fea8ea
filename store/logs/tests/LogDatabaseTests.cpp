/*
 * Checks the log database through its public calls against a real SQLite file in a temporary
 * folder. The fixture opens the database and creates the tables of the current user, "guest"; the
 * tests then write rows, search or delete them, and compare what comes back. Where the stored
 * state itself matters, they look at the file through a second, separately named connection. The
 * `user` member is shared with the database's user source, so assigning it redirects the following
 * calls to another user's tables.
 */
#include "LogFixture.h"

#include <QSqlRecord>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Row = std::tuple<uint32_t, int, int>;   // device, channel, type

// Leaves the time out so that expected rows can be written as short literals, but keeps the order,
// so a comparison checks the sorting too. A failed search's count of -1 gives an empty list.
std::vector<Row> Rows(const EVENT_INFO* records, int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.emplace_back(records[i].DevID, records[i].Channel, records[i].Type);
    return rows;
}

}  // namespace

class LogDatabase : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        // The fixture's SetUp has to come first, because it supplies the folder. If the open
        // fails, the fatal assertion makes gtest skip the test body.
        ASSERT_TRUE(db.Open());
        db.CreateTables();
    }

    // The window runs from ten days before kNow to one day after it, so a row at kNow itself is
    // inside although the end is excluded. The limit stays at its default of 100: a test with a
    // smaller output array must lower it or keep fewer matching rows.
    LOG_QUERY_COND Condition(int device, int channel, int type)
    {
        LOG_QUERY_COND c;
        c.devId = device;
        c.channel = channel;
        c.alarmType = type;
        c.begin = kNow - 10 * kDay;
        c.end = kNow + kDay;
        return c;
    }
};

TEST_F(LogDatabase, SchemaOfTheUsersTables)
{
    EXPECT_EQ(db.DatabaseName(), QString::fromStdString(folder.File("ProcessInfo.db")));
    EXPECT_TRUE(QSqlDatabase::contains(QStringLiteral("ProcessInfo"))) << "the opening thread's connection";
    struct Column {
        std::string name, type;
        int notNull, primaryKey;
    };
    auto columns = [&](const QString& table) {
        std::vector<std::tuple<std::string, std::string, int, int>> found;
        QSqlDatabase inspect = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        inspect.setDatabaseName(db.DatabaseName());
        EXPECT_TRUE(inspect.open());
        {
            QSqlQuery query(inspect);
            EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
            while (query.next())
                found.emplace_back(query.value(1).toString().toStdString(), query.value(2).toString().toStdString(),
                                   query.value(3).toInt(), query.value(5).toInt());
        }
        inspect.close();
        // Qt wants no handle or query left on a connection when it is removed. The query ended
        // with its block, and this assignment lets go of the last handle.
        inspect = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("schema"));
        return found;
    };
    using C = std::tuple<std::string, std::string, int, int>;
    EXPECT_EQ(columns("alarmguest"), (std::vector<C>{{"id", "INTEGER", 0, 1},
                                                     {"devID", "INTEGER", 1, 0},
                                                     {"channelNo", "INTEGER", 1, 0},
                                                     {"alarmType", "INTEGER", 1, 0},
                                                     {"receiveTime", "datetime", 0, 0}}));
    EXPECT_EQ(columns("operaterguest"), (std::vector<C>{{"id", "INTEGER", 0, 1},
                                                        {"receiveTime", "datetime", 0, 0},
                                                        {"description", "VARCHAR(256)", 1, 0}}));
    db.CreateTables();   // an existing table stays as it is
    EXPECT_EQ(Count("alarmguest"), 0);
}

TEST_F(LogDatabase, TheFiveAlarmSearchForms)
{
    // The times rise by one second from row to row, so insertion order and time order agree and
    // the expected lists below follow this order.
    const EVENT_INFO rows[] = {
        Alarm(5, 2, 1, kNow - 5), Alarm(5, 3, 1, kNow - 4), Alarm(5, 2, 7, kNow - 3),
        Alarm(6, 2, 1, kNow - 2), Alarm(5, 0, 7, kNow - 1), Alarm(6, 0, 3, kNow),
    };
    for (const EVENT_INFO& row : rows)
        ASSERT_TRUE(db.InsertAlarmRecord(&row));
    // Type 7 belongs to the device as a whole: the search for 5/2/7 drops the channel and also
    // finds the row on channel 0. With type 20 the channel counts again, so 5/2/20 leaves that row
    // out.
    struct Case {
        int device, channel, type;
        std::vector<Row> expected;
    } cases[] = {
        {0, -1, 20, {{5, 2, 1}, {5, 3, 1}, {5, 2, 7}, {6, 2, 1}, {5, 0, 7}, {6, 0, 3}}},   // time only
        {0, 3, 1, {{5, 2, 1}, {5, 3, 1}, {6, 2, 1}}},                                    // type; channel ignored
        {5, -1, 20, {{5, 2, 1}, {5, 3, 1}, {5, 2, 7}, {5, 0, 7}}},                       // device
        {5, 2, 7, {{5, 2, 7}, {5, 0, 7}}},                                               // device and type (7)
        {5, -1, 1, {{5, 2, 1}, {5, 3, 1}}},                                              // device and type
        {5, 2, 1, {{5, 2, 1}}},                                                          // device, channel, type
        {5, 2, 20, {{5, 2, 1}, {5, 2, 7}}},                                              // device, channel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << "/" << c.channel << "/" << c.type);
        EVENT_INFO out[10] = {};
        const int n = db.SelectAlarmRecords(Condition(c.device, c.channel, c.type), out);
        EXPECT_EQ(Rows(out, n), c.expected);
    }
    EVENT_INFO out[10] = {};
    // A negative device and a null output array are refused with -1, which stays distinct from 0,
    // a search that found nothing.
    EXPECT_EQ(db.SelectAlarmRecords(Condition(-1, -1, 20), out), -1);
    EXPECT_EQ(db.SelectAlarmRecords(Condition(0, -1, 20), nullptr), -1);
    const int n = db.SelectAlarmRecords(Condition(6, 0, 3), out);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(out[0].Time, kNow);
}

TEST_F(LogDatabase, BeginIsIncludedEndExcludedAndTheLimitKeepsTheOldest)
{
    // One row a second, from kNow - 250 to kNow - 1. The types vary but do not matter, since the
    // searches below ask for every type.
    for (int i = 0; i < 250; ++i) {
        const EVENT_INFO row = Alarm(1, 0, static_cast<uint8_t>(i % 4), kNow - 250 + i);
        ASSERT_TRUE(db.InsertAlarmRecord(&row));
    }
    std::vector<EVENT_INFO> out(300);
    LOG_QUERY_COND c = Condition(0, -1, 20);
    c.limit = 200;
    ASSERT_EQ(db.SelectAlarmRecords(c, out.data()), 200);
    EXPECT_EQ(out[0].Time, kNow - 250);
    // The limit of 200 keeps rows 0 to 199, and the last of them has the time kNow - 250 + 199 =
    // kNow - 51.
    EXPECT_EQ(out[199].Time, kNow - 51);

    c.limit = 100;
    c.begin = kNow - 10;   // a row stands exactly at begin and one at end
    c.end = kNow - 5;
    ASSERT_EQ(db.SelectAlarmRecords(c, out.data()), 5);
    EXPECT_EQ(out[0].Time, kNow - 10);
    EXPECT_EQ(out[4].Time, kNow - 6);

    // SQLite takes a negative LIMIT as no limit at all, so a -1 handed through unchanged would
    // return all five rows of this range.
    for (int limit : {0, -1}) {
        c.limit = limit;
        EXPECT_EQ(db.SelectAlarmRecords(c, out.data()), 0) << "never more rows than the caller asked for";
    }
}

TEST_F(LogDatabase, OperationSearchAndTexts)
{
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "\xC3\xA9";   // 200 bytes
    // The whole text is 257 bytes. AddOperation copies at most 255, which leaves the first byte of
    // the last character in the entry; that fragment must be gone when the text is read back.
    longText += std::string(54, 'x') + "\xE2\x82\xAC";   // 254 bytes, then a three-byte character
    ASSERT_TRUE(AddOperation(kNow - 20, "[guest]Login System"));
    ASSERT_TRUE(AddOperation(kNow - 10, longText));
    ASSERT_TRUE(AddOperation(kNow, "later"));

    EVENT_INFO events[5] = {};
    OPERATE_LOG_INFO out[5];
    // The search writes each entry's time through pEvent, so every element needs a record of its
    // own before the call.
    for (int i = 0; i < 5; ++i)
        out[i].pEvent = &events[i];
    // An empty user name means the current user. The row at kNow falls on the excluded end, which
    // leaves two.
    ASSERT_EQ(db.SelectOperateRecords(QString(), kNow - 20, kNow, out, 5), 2);
    EXPECT_STREQ(out[0].text, "[guest]Login System");
    EXPECT_EQ(events[0].Time, kNow - 20);
    EXPECT_EQ(std::string(out[1].text), longText.substr(0, 254)) << "cut at a character boundary";
    EXPECT_EQ(db.SelectOperateRecords(QString(), kNow - 20, kNow, out, 1), 1);
    EXPECT_EQ(db.SelectOperateRecords(QString(), kNow - 20, kNow, nullptr, 5), -1);
    EXPECT_EQ(db.SelectOperateRecords(QStringLiteral("nobody"), kNow - 20, kNow, out, 5), -1) << "no such table";
    EXPECT_FALSE(db.InsertOperateRecord(nullptr));
}

TEST_F(LogDatabase, DeletesHitOnlyTheirRows)
{
    // a and b differ only in the channel, so deleting b shows that the channel is part of the
    // match. Deleting device 5 then takes a and leaves c.
    const EVENT_INFO a = Alarm(5, 1, 1, kNow - 3), b = Alarm(5, 2, 1, kNow - 3), c = Alarm(6, 1, 1, kNow - 3);
    for (const EVENT_INFO* row : {&a, &b, &c})
        ASSERT_TRUE(db.InsertAlarmRecord(row));
    ASSERT_TRUE(db.DeleteAlarmRecord(&b));
    EXPECT_EQ(Count("alarmguest"), 2);
    ASSERT_TRUE(db.DeleteAlarmsByDevice(5));
    EXPECT_EQ(Count("alarmguest"), 1);
    AddOperation(kNow - 1, "one");
    AddOperation(kNow - 1, "two");
    AddOperation(kNow, "three");
    // The cut-off is included: both rows at kNow - 1 go, and the one at kNow stays.
    ASSERT_TRUE(db.DeleteOperateRecords(kNow - 1));
    EXPECT_EQ(Count("operaterguest"), 1);
}

TEST_F(LogDatabase, UserNamesAreQuotedIdentifiers)
{
    // The names hold characters with a meaning in SQL, and the last differs from "guest" only in
    // case, which SQLite ignores in table names.
    for (const QString& name : {QStringLiteral("a b"), QStringLiteral("x\"; DROP TABLE alarmguest; --"),
                                QStringLiteral("o'neil"), QStringLiteral("GUEST")}) {
        SCOPED_TRACE(name.toStdString());
        user = name;
        db.CreateTables();
        const EVENT_INFO row = Alarm(1, 0, 1, kNow);
        EXPECT_TRUE(db.InsertAlarmRecord(&row));
        EVENT_INFO out[4] = {};
        LOG_QUERY_COND c = Condition(0, -1, 20);
        c.limit = 4;
        EXPECT_EQ(db.SelectAlarmRecords(c, out), 1);
    }
    EXPECT_EQ(Count("alarmguest"), 0) << "GUEST has a table of its own, and nothing was dropped";
    // Each capital is stored as a caret and its small letter, which keeps GUEST apart from guest.
    EXPECT_EQ(Count("\"alarm^g^u^e^s^t\""), 1);
    EXPECT_EQ(Count("\"alarma b\""), 1);
    db.DropTables(QStringLiteral("a b"));
    // Count returns -1 when its query fails, here because the table is gone.
    EXPECT_EQ(Count("\"alarma b\""), -1);
    EXPECT_EQ(Count("\"operatera b\""), -1);
}

TEST_F(LogDatabase, UsersWhoseNamesDifferInCaseKeepSeparateLogs)
{
    // An earlier file named the tables after the user as the name stood: "Admin" left "alarmAdmin".
    {
        QSqlDatabase earlier = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        earlier.setDatabaseName(db.DatabaseName());
        ASSERT_TRUE(earlier.open());
        QSqlQuery query(earlier);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE alarmAdmin (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "devID INTEGER NOT NULL, channelNo INTEGER NOT NULL, "
                                              "alarmType INTEGER NOT NULL, receiveTime datetime)")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO alarmAdmin (devID, channelNo, alarmType, receiveTime) "
                                              "VALUES (7, 0, 1, '%1')").arg(CLogTime::ToText(kNow - 60))));
        earlier.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
    struct Case {
        const char* name;
        uint32_t device;
    };
    // "Admin" becomes "^admin" in a table name, so the user really called "^admin" would share its
    // table if the caret were not told apart as well.
    const Case cases[] = {{"Admin", 1}, {"admin", 2}, {"ADMIN", 3}, {"^admin", 4}};
    for (const Case& c : cases) {
        user = QString::fromLatin1(c.name);
        db.CreateTables();
        const EVENT_INFO row = Alarm(c.device, 0, 1, kNow);
        ASSERT_TRUE(db.InsertAlarmRecord(&row));
        OPERATE_LOG_INFO entry{nullptr, {}};
        EVENT_INFO time{};
        time.Time = kNow;
        entry.pEvent = &time;
        std::strcpy(entry.text, c.name);
        ASSERT_TRUE(db.InsertOperateRecord(&entry));
    }
    // Reading starts only after every user has written; checked inside the first loop, an early
    // user would pass before a later one could write into the same table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user = QString::fromLatin1(c.name);
        EVENT_INFO out[4] = {};
        LOG_QUERY_COND condition = Condition(0, -1, 20);
        const int rows = db.SelectAlarmRecords(condition, out);
        // Admin's table is the one the earlier file held, with its row.
        ASSERT_EQ(rows, c.device == 1 ? 2 : 1);
        // The earlier row is 60 seconds older and comes first, so the user's own row is the last
        // one found.
        EXPECT_EQ(out[rows - 1].DevID, c.device);
        EVENT_INFO times[2] = {};
        OPERATE_LOG_INFO entries[2] = {{&times[0], {}}, {&times[1], {}}};
        ASSERT_EQ(db.SelectOperateRecords(QString(), kNow - kDay, kNow + kDay, entries, 2), 1);
        EXPECT_STREQ(entries[0].text, c.name);
    }
}

TEST_F(LogDatabase, UnparsableTimesReadAsInvalid)
{
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(db.DatabaseName());
        ASSERT_TRUE(raw.open());
        // Written past the class to get a malformed time into the table. Its date part still sorts
        // inside the condition's window as text, so the search finds the row although the time
        // does not parse.
        QSqlQuery(raw).exec("INSERT INTO alarmguest (devID, channelNo, alarmType, receiveTime) "
                            "VALUES (1, 0, 1, '2024-05-30 1x:00:00')");
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    LOG_QUERY_COND c = Condition(0, -1, 20);
    c.limit = 2;
    EVENT_INFO out[2] = {};
    ASSERT_EQ(db.SelectAlarmRecords(c, out), 1);
    EXPECT_EQ(out[0].Time, CLogTime::kInvalid);
}

TEST_F(LogDatabase, ClosedOrMissingDatabaseFails)
{
    db.Close();
    const EVENT_INFO row = Alarm(1, 0, 1, kNow);
    EXPECT_FALSE(db.InsertAlarmRecord(&row));
    EVENT_INFO out[100] = {};
    EXPECT_EQ(db.SelectAlarmRecords(Condition(0, -1, 20), out), -1);
    ASSERT_TRUE(db.Open()) << "opens again after a close";
    // The tables are still in the file, so no CreateTables is needed after reopening.
    EXPECT_TRUE(db.InsertAlarmRecord(&row));

    CLogDatabase nowhere;
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    nowhere.SetFolder(QString::fromStdString(folder.File("missing")));
    nowhere.SetRetentionSource([] { return LogRetention{}; });
    EXPECT_FALSE(nowhere.Open());
    EXPECT_TRUE(nowhere.DatabaseName().isEmpty());
    EXPECT_FALSE(nowhere.InsertAlarmRecord(&row));
    EXPECT_EQ(nowhere.SelectAlarmRecords(Condition(0, -1, 20), out), -1);
    // TearDown stops only the fixture's own database, so this one is stopped here, even though its
    // open failed.
    nowhere.StopPurgeThread();
}
