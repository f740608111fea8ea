// The log page's search over a million rows in each log: the median of five searches from a click of
// its search button to the filled table, for a range at the start of the log and one at its end, beside
// the goal of 50 ms and beside the database's own query for the same rows (the reference: what the page
// adds to it). Then the export of 100,000 rows, beside writing the same texts as plain lines.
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
#include <functional>
#include <vector>

#include "CLogDatabase.h"
#include "CLogExportFile.h"
#include "CLogTime.h"
#include "CLogWidget.h"
#include "app/CCipherKey.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "widgets/CPortTable.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

constexpr int kRows = 1000000;

double MedianMs(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

void Fill(const QString& file, uint32_t base, int device)
{
    const QString name = QStringLiteral("bench-fill");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        db.transaction();
        QSqlQuery operation(db);
        operation.prepare(QStringLiteral("INSERT INTO %1 (receiveTime, description) VALUES (?, ?)")
                              .arg(CLogDatabase::OperationTable("bench")));
        QSqlQuery alarm(db);
        alarm.prepare(QStringLiteral("INSERT INTO %1 (devID, channelNo, alarmType, receiveTime) VALUES (?, ?, ?, ?)")
                          .arg(CLogDatabase::AlarmTable("bench")));
        for (int row = 0; row < kRows; ++row) {
            const QString time = CLogTime::ToText(base + uint32_t(row));
            operation.bindValue(0, time);
            operation.bindValue(1, QStringLiteral("Login user bench, entry %1").arg(row));
            operation.exec();
            alarm.bindValue(0, device);
            alarm.bindValue(1, row % 16);
            alarm.bindValue(2, row % 4);
            alarm.bindValue(3, time);
            alarm.exec();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(name);
}

double ReferenceQueryMs(const QString& file, const QString& table, uint32_t begin, uint32_t end)
{
    const QString name = QStringLiteral("bench-reference");
    double ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        ms = MedianMs([&] {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE receiveTime >= ? AND receiveTime < ? ORDER BY id LIMIT 200")
                              .arg(table));
            query.addBindValue(CLogTime::ToText(begin));
            query.addBindValue(CLogTime::ToText(end));
            query.exec();
            while (query.next()) {
            }
        });
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("Organization"));
    const QString org = root.path() + "/Organization";
    QFile key(root.path() + "/Cipher.ini");
    key.open(QIODevice::WriteOnly);
    key.write("[Cipher]\nKey=0123456789ABCDEF\n");
    key.close();
    CCipherKey::Instance().SetKeyFile((root.path() + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(org);
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->SetCurrentUserName("bench");
    store->LoadAll();
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "Gate");
    store::CopyTextField(device.Adress, "10.0.0.7");
    const int deviceId = store->AddDevice(&device, false);

    // Within the days the purge keeps.
    const uint32_t base = uint32_t(QDateTime(QDate::currentDate().addDays(-15), QTime(0, 0)).toSecsSinceEpoch());
    const QString file = org + "/ProcessInfo.db";
    Fill(file, base, deviceId);

    CLogWidget page;
    page.resize(1200, 700);
    page.show();
    const auto search = [&](int logType, uint32_t begin, uint32_t end) {
        page.Form().cmbLogType->setCurrentIndex(logType);
        page.Form().dteStartTime->setDateTime(QDateTime::fromSecsSinceEpoch(begin));
        page.Form().dteLastTime->setDateTime(QDateTime::fromSecsSinceEpoch(end));
        return MedianMs([&] { page.Form().btnSearch->click(); });
    };
    struct Range {
        const char* name;
        uint32_t begin;
        uint32_t end;
    };
    const Range ranges[] = {{"the whole log", base, base + kRows},
                            {"its last hour", base + kRows - 3600, base + kRows}};
    std::printf("log page, first page of 200 rows over %d rows per log (goal 50 ms)\n", kRows);
    for (int logType = 0; logType < 2; ++logType) {
        const QString table = logType == 0 ? CLogDatabase::OperationTable("bench") : CLogDatabase::AlarmTable("bench");
        for (const Range& r : ranges) {
            const double pageMs = search(logType, r.begin, r.end);
            const double queryMs = ReferenceQueryMs(file, table, r.begin, r.end);
            std::printf("  %-9s %-14s page %8.2f ms  query %8.2f ms  page/query %5.2f  goal/page %5.2f  rows %d\n",
                        logType == 0 ? "operation" : "alarm", r.name, pageMs, queryMs, pageMs / queryMs,
                        50.0 / pageMs, page.Form().tableWidget->rowCount());
        }
    }

    QVector<QStringList> rows;
    for (int i = 0; i < 100000; ++i)
        rows << QStringList{QString(), CLogTime::ToText(base + uint32_t(i)), QStringLiteral("Login user bench, entry %1").arg(i)};
    const QStringList headers{"No.", "Time", "Event Type"};
    const double exportMs = MedianMs([&] { CLogExportFile::Write(root.path() + "/export.xml", headers, rows); });
    const double plainMs = MedianMs([&] {
        QFile plain(root.path() + "/plain.txt");
        plain.open(QIODevice::WriteOnly);
        for (const QStringList& row : rows)
            plain.write((row.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    });
    std::printf("export of %d rows: %8.2f ms, plain lines %8.2f ms, export/plain %5.2f, file %lld bytes\n",
                int(rows.size()), exportMs, plainMs, exportMs / plainMs, QFile(root.path() + "/export.xml").size());
    page.hide();
    COrgDataStore::ReleaseInstance();
    return 0;
}
