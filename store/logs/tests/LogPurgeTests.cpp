#include "LogFixture.h"

#include "app/CGlobalContext.h"

#include <QDateTime>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class LogPurge : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        db.SetTurnInterval(2);
    }
    void AddRows(uint32_t age)
    {
        const EVENT_INFO row = Alarm(1, 0, 1, kNow - age);
        ASSERT_TRUE(db.InsertAlarmRecord(&row));
        ASSERT_TRUE(AddOperation(kNow - age, "entry"));
    }
    // A runtime tree whose Config.ini holds `logs`, and a context over it. The context is a member
    // so that it outlives the purge thread, which the fixture stops first.
    CGlobalContext& ContextWith(const std::string& logs)
    {
        folder.MakeFolder("tree/bin");
        folder.MakeFolder("tree/Organization");
        TempFolder::Write(folder.File("tree/Organization/Config.ini"), logs);
        context = std::make_unique<CGlobalContext>(QString::fromStdString(folder.File("tree/bin")));
        return *context;
    }
    std::unique_ptr<CGlobalContext> context;
};

TEST_F(LogPurge, OncePerDayByTheInjectedClock)
{
    retention = LogRetention{2, 0};
    db.SetTurnInterval(1000);   // no check before the rows are in
    ASSERT_TRUE(db.Open());
    db.CreateTables();
    AddRows(3 * kDay);
    AddRows(kDay);
    AddRows(0);
    db.StopPurgeThread();
    db.SetTurnInterval(2);
    db.StartPurgeThread();

    // The first check purges: alarms older than 2 days, every operation at or before now.
    // The two tables are purged one after the other: wait until both are done.
    ASSERT_TRUE(WaitFor([&] { return Count("operaterguest") == 0 && Count("alarmguest") < 3; }));
    EXPECT_EQ(Count("alarmguest"), 2);

    // Within a day no second purge, however many checks pass.
    AddRows(10 * kDay);
    const int checks = db.PurgeChecks();
    ASSERT_TRUE(WaitFor([&] { return db.PurgeChecks() >= checks + 3; }));
    EXPECT_EQ(Count("alarmguest"), 3);

    // A day and a second later it purges again, measured from the clock's new now.
    now = kNow + kDay + 1;
    ASSERT_TRUE(WaitFor([&] { return Count("alarmguest") == 1; }));
    EXPECT_EQ(Count("operaterguest"), 0);
}

TEST_F(LogPurge, MissingRetentionSettingsKeepTheLogs)
{
    // Config.ini lacks the retention keys or holds garbage.
    struct Case {
        const char* logs;
        int alarmDays, operationDays;
    } cases[] = {
        {"", LogRetention::kDefaultDays, LogRetention::kDefaultDays},
        {"[Logs]\nAlarmLogSaveTime=abc\nSystemLogSaveTime=-3\n", LogRetention::kDefaultDays, LogRetention::kDefaultDays},
        {"[Logs]\nAlarmLogSaveTime=7\nSystemLogSaveTime=0\n", 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logs);
        const LogRetention r = CLogDatabase::ConfiguredRetention(ContextWith(c.logs));
        EXPECT_EQ(r.alarmDays, c.alarmDays);
        EXPECT_EQ(r.operationDays, c.operationDays);
    }

    // With the default, a purge at login keeps the recent rows.
    ContextWith("");
    db.SetRetentionSource([this] { return CLogDatabase::ConfiguredRetention(*context); });
    db.SetTurnInterval(1000);
    ASSERT_TRUE(db.Open());
    db.CreateTables();
    AddRows(kDay);
    AddRows(0);
    db.StopPurgeThread();
    db.SetTurnInterval(2);
    db.StartPurgeThread();
    ASSERT_TRUE(WaitFor([&] { return db.PurgeChecks() >= 2; }));
    EXPECT_EQ(Count("alarmguest"), 2);
    EXPECT_EQ(Count("operaterguest"), 2);
}

TEST_F(LogPurge, RetentionChangesWhileThePurgeThreadReadsIt)
{
    CGlobalContext& settings = ContextWith("[Logs]\nAlarmLogSaveTime=5\nSystemLogSaveTime=5\n");
    settings.AlarmLogSaveTime = 5;
    settings.SystemLogSaveTime = 5;
    db.SetRetentionSource([&settings] { return CLogDatabase::ConfiguredRetention(settings); });
    db.SetTurnInterval(1000);
    ASSERT_TRUE(db.Open());
    db.CreateTables();
    AddRows(3 * kDay);
    AddRows(0);
    db.StopPurgeThread();
    db.SetTurnInterval(1);
    db.StartPurgeThread();

    // The settings dialog writes the values on its own thread while the checks read them.
    const int checks = db.PurgeChecks();
    for (int i = 0; db.PurgeChecks() < checks + 20 && i < 100000; ++i) {
        settings.AlarmLogSaveTime = 10 + i % 7;
        settings.SystemLogSaveTime = 10 + i % 5;
        std::this_thread::yield();
    }
    settings.AlarmLogSaveTime = 2;
    settings.SystemLogSaveTime = 5;
    const int written = db.PurgeChecks();
    ASSERT_TRUE(WaitFor([&] { return db.PurgeChecks() >= written + 2; }));   // checks that read them
    now = kNow + kDay + 1;   // a day on, the next check purges with the last values written
    EXPECT_TRUE(WaitFor([&] { return Count("alarmguest") == 1; }));
    EXPECT_EQ(Count("operaterguest"), 2);
}

TEST_F(LogPurge, ThreadsWriteAndReadThroughTheirOwnConnections)
{
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.Open()) << "a second open keeps one working database and one purge thread";
    db.CreateTables();
    constexpr int kThreads = 4, kRows = 100;
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kRows; ++i) {
                const EVENT_INFO row = Alarm(static_cast<uint32_t>(t + 1), 0, 1, kNow - i);
                if (!db.InsertAlarmRecord(&row) || !AddOperation(kNow - i, "from a thread"))
                    ++failures;
                if (i % 10 == 0) {
                    std::vector<EVENT_INFO> out(kRows);
                    LOG_QUERY_COND c;
                    c.devId = t + 1;
                    c.channel = -1;
                    c.alarmType = 20;
                    c.begin = kNow - kDay;
                    c.end = kNow + 1;
                    c.limit = kRows;
                    if (db.SelectAlarmRecords(c, out.data()) != i + 1)
                        ++failures;
                }
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count("alarmguest"), kThreads * kRows);
    EXPECT_EQ(Count("operaterguest"), kThreads * kRows);
    db.StopPurgeThread();
    db.StopPurgeThread();   // stopping twice is harmless
}

// The purge thread turns its cut-off into local-time text while another thread of the client
// reads the local time (a recording names its file, say); nothing orders the two but the C
// library's own time-zone lock.
TEST_F(LogPurge, TheCutOffConvertsWhileAnotherThreadReadsTheLocalTime)
{
    std::atomic<bool> converted{false};
    qint64 started = 0;
    std::thread recorder([&] {
        started = QDateTime::currentDateTime().toSecsSinceEpoch();
        converted.store(true, std::memory_order_relaxed);   // a flag only: no ordering of its own
    });
    while (!converted.load(std::memory_order_relaxed))
        std::this_thread::yield();
    const QString text = CLogTime::ToText(kNow);
    recorder.join();
    EXPECT_EQ(CLogTime::FromText(text), kNow);
    EXPECT_GT(started, qint64(kNow));
}
