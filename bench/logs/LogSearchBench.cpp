// The log page's search over a million rows in each log, in a file of an earlier version (no search
// indexes): the first start's login step, the making of the indexes, the insert rate before and
// after, then every form of search the page issues, from a click of its search button to the filled
// table (min and median of repeats, beside the goal of 50 ms and beside the database call alone).
// Then the export of 100,000 rows, beside writing the same texts as plain lines.
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "CLogDatabase.h"
#include "CLogExportFile.h"
#include "CLogTime.h"
#include "CLogWidget.h"
#include "LogBenchTimes.h"
#include "app/CCipherKey.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "widgets/CPortTable.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

// Rows lie one second apart, so a million of them span about 11.6 days. That has to fit between
// the start 15 days ago and today.
constexpr int kRows = 1000000;
// Odd, so that the median is a true middle value: times[7 / 2] is the fourth of seven sorted
// times.
constexpr int kRepeats = 7;
constexpr int kRareEvery = 1000;   // one alarm row in a thousand is the second device's
// The other alarm rows have types 0 to 3, so a search for this type finds just the rare rows among
// those Fill writes, 1,000 in a million.
constexpr int kRareType = 6;

using logbench::Times;

Times Measure(const std::function<void()>& run)
{
    return logbench::Measure(kRepeats, run);
}

double MedianMs(const std::function<void()>& run)
{
    return Measure(run).median;
}

// One timing without repeats, for steps that change the file and so cannot be run again under the
// same conditions, such as making the indexes.
double ElapsedMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs `work` on a connection of the bench's own to the file.
void WithConnection(const QString& file, const std::function<void(QSqlDatabase&)>& work)
{
    const QString name = QStringLiteral("bench-own");
    {
        // The inner block destroys db before removeDatabase is called; Qt warns of a connection
        // still in use when a QSqlDatabase or query on it is left. For the same reason `work` must
        // not keep a copy.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        work(db);
    }
    QSqlDatabase::removeDatabase(name);
}

// What a file of an earlier version holds: the tables without any index of their own.
void DropIndexes(const QString& file)
{
    WithConnection(file, [](QSqlDatabase& db) {
        QSqlQuery names(db);
        // SQLite stores no SQL text for the indexes it makes itself for UNIQUE and PRIMARY KEY,
        // and those cannot be dropped, so they are left out here.
        names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        QStringList indexes;
        while (names.next())
            indexes << names.value(0).toString();
        // The names are collected and the SELECT is ended first, because SQLite refuses to drop an
        // index while a statement is still reading on the connection.
        names.finish();
        // Each index is a copy because replace changes it in place. Quotes within a name are
        // doubled, so a"b is written as "a""b".
        for (QString index : indexes)
            QSqlQuery(db).exec(QStringLiteral("DROP INDEX \"%1\"").arg(index.replace('"', QStringLiteral("\"\""))));
    });
}

// `count` rows in each log in one transaction, a second apart from `firstTime`; rows/s.
double Fill(const QString& file, int count, uint32_t firstTime, int gate, int yard)
{
    double ms = 0;
    WithConnection(file, [&](QSqlDatabase& db) {
        // The time includes preparing the statements and the commit, but not opening the
        // connection.
        ms = ElapsedMs([&] {
            db.transaction();
            QSqlQuery operation(db);
            operation.prepare(QStringLiteral("INSERT INTO %1 (receiveTime, description) VALUES (?, ?)")
                                  .arg(CLogDatabase::OperationTable("bench")));
            QSqlQuery alarm(db);
            alarm.prepare(QStringLiteral("INSERT INTO %1 (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)")
                              .arg(CLogDatabase::AlarmTable("bench")));
            for (int row = 0; row < count; ++row) {
                const QString time = CLogTime::ToText(firstTime + uint32_t(row));
                operation.bindValue(0, time);
                operation.bindValue(1, QStringLiteral("Login user bench, entry %1").arg(row));
                operation.exec();
                // True for rows 7, 1007, 2007 and so on: these go to the yard device with the rare
                // type, the rest to the gate device.
                const bool rare = row % kRareEvery == 7;
                alarm.bindValue(0, rare ? yard : gate);
                // Channel and type come from the same row number, so they are tied: channel 5
                // occurs with type 1 on the gate device (5 % 4 = 1), and a search for channel 5
                // with type 2 would find none of these rows.
                alarm.bindValue(1, row % 16);
                alarm.bindValue(2, rare ? kRareType : row % 4);
                alarm.bindValue(3, time);
                alarm.exec();
            }
            db.commit();
        });
    });
    // Counts the rows of one log, though each step writes to both: 1,000,000 steps in 4000 ms give
    // 250,000.
    return count / (ms / 1000);
}

// Rows per second of the product's own inserts, one statement each (an alarm and an operation row).
double InsertRate(CLogDatabase& logs, int count, uint32_t firstTime)
{
    const double ms = ElapsedMs([&] {
        for (int i = 0; i < count; ++i) {
            EVENT_INFO event{};
            event.DevID = 1;
            event.Channel = uint8_t(i % 16);
            event.Type = uint8_t(i % 4);
            event.Time = firstTime + uint32_t(i);
            logs.InsertAlarmRecord(&event);
            // The entry only points to the event, which must therefore live until
            // InsertOperateRecord has returned.
            OPERATE_LOG_INFO entry{&event, {}};
            std::strcpy(entry.text, "Login user bench");
            logs.InsertOperateRecord(&entry);
        }
    });
    return count / (ms / 1000);
}

// Fetches one page of up to 200 rows straight from the database. The callers pass device 0,
// channel -1 and type 20 where they name no such filter; for log type 0 all three are ignored.
void Select(CLogDatabase& logs, int logType, int device, int channel, int type, uint32_t begin, uint32_t end)
{
    // Static, so that repeated calls reuse the buffers and their allocation does not weigh on the
    // timings. They are shared by all calls, so two threads must not be in here at once.
    static std::vector<EVENT_INFO> events(200);
    static std::vector<OPERATE_LOG_INFO> entries(200);
    if (logType == 0) {
        // Each entry gets an event of its own to point to, set again before every call.
        for (int i = 0; i < 200; ++i)
            entries[size_t(i)].pEvent = &events[size_t(i)];
        logs.SelectOperateRecords(QString(), begin, end, entries.data(), 200);
        return;
    }
    LOG_QUERY_COND condition;
    condition.devId = device;
    condition.channel = channel;
    condition.alarmType = type;
    condition.begin = begin;
    condition.end = end;
    // Must not exceed the size of events, as the call gets a bare pointer without a length.
    condition.limit = 200;
    logs.SelectAlarmRecords(condition, events.data());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Line buffering shows each result as soon as it is measured, even when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("Organization"));
    const QString org = root.path() + "/Organization";
    QFile key(root.path() + "/Cipher.ini");
    key.open(QIODevice::WriteOnly);
    key.write("[Cipher]\nKey=0123456789ABCDEF\n");
    key.close();
    // The key file and the folder are set before the store is first asked for, so that the whole
    // run works on the temporary folder.
    CCipherKey::Instance().SetKeyFile((root.path() + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(org);
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    // Fill writes to the tables named for "bench", so this name must stay the same for the page to
    // search those rows.
    store->SetCurrentUserName("bench");
    store->LoadAll();
    CLogDatabase& logs = *store->GetLogDatabase();
    logs.StopPurgeThread();   // the bench makes the indexes itself, and measures it
    DEVICE_INFO gateDevice;
    store::CopyTextField(gateDevice.DevName, "Gate");
    store::CopyTextField(gateDevice.Adress, "10.0.0.7");
    // The returned id goes into the alarm rows and is later looked up in the page's device box.
    const int gate = store->AddDevice(&gateDevice, false);
    DEVICE_INFO yardDevice;
    store::CopyTextField(yardDevice.DevName, "Yard");
    store::CopyTextField(yardDevice.Adress, "10.0.0.8");
    const int yard = store->AddDevice(&yardDevice, false);

    // Within the days the purge keeps; the rows of the insert-rate runs lie a day before the others.
    const uint32_t base = uint32_t(QDateTime(QDate::currentDate().addDays(-15), QTime(0, 0)).toSecsSinceEpoch());
    const QString file = org + "/ProcessInfo.db";
    // The order from here matters: both rates without indexes have to be taken before
    // CreateSearchIndexes runs, and the two rates with them after it.
    DropIndexes(file);
    const double fillBefore = Fill(file, kRows, base, gate, yard);
    const double insertBefore = InsertRate(logs, 1000, base - 86400);
    const double loginMs = ElapsedMs([&] { logs.CreateTables(); });
    // The purge thread's work, on a thread of its own; a search from the GUI thread meanwhile waits
    // for the file's write lock.
    double indexMs = 0;
    // indexMs is written on this thread and must not be read before the join.
    std::thread maker([&] { indexMs = ElapsedMs([&] { logs.CreateSearchIndexes(); }); });
    // Gives the index work time to begin, so that the search meets it under way. If the indexes
    // were done sooner than this, the search would have nothing to wait for.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double waitMs = ElapsedMs([&] { Select(logs, 1, 0, -1, 20, base, base + kRows); });
    // Besides making indexMs readable, the join ensures that the following inserts run with the
    // indexes finished.
    maker.join();
    // Starts where the 1,000 seconds of the first insert run end, and the fill after it starts
    // another 1,000 seconds on, so these runs repeat none of each other's times.
    const double insertAfter = InsertRate(logs, 1000, base - 86400 + 1000);
    const double fillAfter = Fill(file, 100000, base - 86400 + 2000, gate, yard);
    std::printf("a file of an earlier version, %d rows per log:\n", kRows);
    std::printf("  login step (tables) %8.2f ms; search indexes made by the purge thread in %8.2f ms; a search "
                "begun 200 ms into it took %8.2f ms\n",
                loginMs, indexMs, waitMs);
    // A ratio below 1 is the cost of the indexes: 8,000 rows/s with them against 10,000 without
    // gives 0.80.
    std::printf("  inserts, one statement each: %8.0f rows/s without indexes, %8.0f rows/s with, ratio %5.2f\n",
                insertBefore, insertAfter, insertAfter / insertBefore);
    std::printf("  inserts, one transaction:    %8.0f rows/s without indexes, %8.0f rows/s with, ratio %5.2f\n",
                fillBefore, fillAfter, fillAfter / fillBefore);

    // Made after the devices are added, since the forms look up their ids in the page's device
    // box.
    CLogWidget page;
    page.resize(1200, 700);
    page.show();
    const uint32_t whole[2] = {uint32_t(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toSecsSinceEpoch()),
                               uint32_t(QDateTime(QDate::currentDate(), QTime(23, 59, 59)).toSecsSinceEpoch())};
    // From second 996,400 to second 1,000,000 of the filled rows, which holds the last 3,600 of
    // them.
    const uint32_t lastHour[2] = {base + kRows - 3600, base + kRows};
    // Starts at second 500,000 and is 86,400 seconds long, with rows on both sides, so that
    // neither end of the log bounds the search.
    const uint32_t middleDay[2] = {base + kRows / 2, base + kRows / 2 + 86400};
    const uint32_t secondHalf[2] = {base + kRows / 2, base + kRows};
    struct Form {
        const char* name;
        int logType, device, channel, type;
        const uint32_t* range;
        bool byPage;   // the page issues no channel, and answers no row with a modal box
    };
    // The absent type 11 is none that Fill or InsertRate writes. The rare device matches 1,000
    // rows spread over the whole log, so a search without a fitting index has to pass over many
    // others to fill its page.
    const Form forms[] = {
        {"operation, whole log", 0, 0, -1, 20, whole, true},
        {"operation, last hour", 0, 0, -1, 20, lastHour, true},
        {"operation, a middle day", 0, 0, -1, 20, middleDay, true},
        {"operation, second half", 0, 0, -1, 20, secondHalf, true},
        {"alarm, whole log", 1, 0, -1, 20, whole, true},
        {"alarm, last hour", 1, 0, -1, 20, lastHour, true},
        {"alarm, a middle day", 1, 0, -1, 20, middleDay, true},
        {"alarm, second half", 1, 0, -1, 20, secondHalf, true},
        {"alarm type 1, whole log", 1, 0, -1, 1, whole, true},
        {"alarm type 1, a middle day", 1, 0, -1, 1, middleDay, true},
        {"alarm rare type, whole log", 1, 0, -1, kRareType, whole, true},
        {"alarm absent type, whole log", 1, 0, -1, 11, whole, false},
        {"alarm device, whole log", 1, gate, -1, 20, whole, true},
        {"alarm device, a middle day", 1, gate, -1, 20, middleDay, true},
        {"alarm rare device, whole log", 1, yard, -1, 20, whole, true},
        {"alarm device+type 2, whole log", 1, gate, -1, 2, whole, true},
        {"alarm device+type 2, middle day", 1, gate, -1, 2, middleDay, true},
        {"alarm device+channel 3, whole", 1, gate, 3, 20, whole, false},
        {"alarm device+channel 3, mid day", 1, gate, 3, 20, middleDay, false},
        {"alarm dev+chan 5+type 1, whole", 1, gate, 5, 1, whole, false},
    };
    std::printf("first page of 200 rows, min / median of %d (goal 50 ms); page = click to filled table\n", kRepeats);
    for (const Form& f : forms) {
        const uint32_t begin = f.range[0], end = f.range[1];
        // The bare call uses the same range and filters as the page below, so the difference
        // between the two times is the page's own work.
        const Times call = Measure([&] { Select(logs, f.logType, f.device, f.channel, f.type, begin, end); });
        // A modal box would keep click() from returning, with nobody there to close it, so these
        // forms are timed on the database alone and their goal figure uses that median.
        if (!f.byPage) {
            std::printf("  %-32s page        -            database %7.2f / %7.2f ms  goal/median %6.2f\n", f.name,
                        call.min, call.median, 50.0 / call.median);
            continue;
        }
        page.Form().cmbLogType->setCurrentIndex(f.logType);
        // findData gives -1 for a value the box does not hold, which would leave it without a
        // selection; the types and device ids of the page's forms therefore have to be among its
        // items.
        page.Form().cmbAlarm->setCurrentIndex(page.Form().cmbAlarm->findData(f.type));
        page.Form().cmbDevice->setCurrentIndex(page.Form().cmbDevice->findData(f.device));
        page.Form().dteStartTime->setDateTime(QDateTime::fromSecsSinceEpoch(begin));
        page.Form().dteLastTime->setDateTime(QDateTime::fromSecsSinceEpoch(end));
        // The fields are set beforehand, so only the search is timed. click() calls directly
        // connected handlers before it returns, so their work is in the time; painting that they
        // merely post to the event loop is not.
        const Times shown = Measure([&] { page.Form().btnSearch->click(); });
        std::printf("  %-32s page %7.2f / %7.2f ms  database %7.2f / %7.2f ms  goal/median %6.2f  rows %d\n",
                    f.name, shown.min, shown.median, call.min, call.median, 50.0 / shown.median,
                    page.Form().tableWidget->rowCount());
    }

    // The texts are made once, outside both timings, so that export and plain lines are compared
    // on writing alone.
    QVector<QStringList> rows;
    for (int i = 0; i < 100000; ++i)
        rows << QStringList{QString(), CLogTime::ToText(base + uint32_t(i)), QStringLiteral("Login user bench, entry %1").arg(i)};
    const QStringList headers{"No.", "Time", "Event Type"};
    const double exportMs = MedianMs([&] { CLogExportFile::Write(root.path() + "/export.xml", headers, rows); });
    // Opened and closed within each repeat, so that the flush to the file is part of the time.
    const double plainMs = MedianMs([&] {
        QFile plain(root.path() + "/plain.txt");
        plain.open(QIODevice::WriteOnly);
        for (const QStringList& row : rows)
            plain.write((row.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    });
    // The size is read after the repeats and belongs to the file the last one left.
    std::printf("export of %d rows: %8.2f ms, plain lines %8.2f ms, export/plain %5.2f, file %lld bytes\n",
                int(rows.size()), exportMs, plainMs, exportMs / plainMs, QFile(root.path() + "/export.xml").size());
    page.hide();
    // The store is released while its folder still exists; root deletes the folder when main
    // returns.
    COrgDataStore::ReleaseInstance();
    return 0;
}
