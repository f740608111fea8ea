#pragma once
// A log database in a temporary organisation folder, with a fixed clock.

#include "CLogDatabase.h"
#include "CLogTime.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstring>
#include <chrono>
#include <functional>
#include <thread>

class LogFixture : public ::testing::Test {
protected:
    // 2024-06-01 around noon; the rows of the tests lie before it.
    static constexpr uint32_t kNow = 1717243200;
    static constexpr uint32_t kDay = 86400;

    void SetUp() override
    {
        db.SetFolder(QString::fromStdString(folder.File("")));
        db.SetUserSource([this] { return user; });
        db.SetClock([this] { return now.load(); });
        db.SetRetentionSource([this] { return retention; });
    }
    void TearDown() override
    {
        db.StopPurgeThread();
        db.Close();
    }

    EVENT_INFO Alarm(uint32_t device, uint8_t channel, uint8_t type, uint32_t time)
    {
        EVENT_INFO e{};
        e.DevID = device;
        e.Channel = channel;
        e.Type = type;
        e.IsAlarm = 1;
        e.Time = time;
        return e;
    }
    bool AddOperation(uint32_t time, const std::string& text)
    {
        EVENT_INFO e{};
        e.Type = 10;
        e.Time = time;
        OPERATE_LOG_INFO entry{&e, {}};
        std::strncpy(entry.text, text.c_str(), sizeof entry.text - 1);
        return db.InsertOperateRecord(&entry);
    }

    // Runs `work` on a connection of the test's own to ProcessInfo.db, when it opens.
    void WithOwnConnection(const std::function<void(QSqlDatabase&)>& work)
    {
        const QString name = QStringLiteral("test-inspect");
        {
            QSqlDatabase inspect = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            inspect.setDatabaseName(QString::fromStdString(folder.File("ProcessInfo.db")));
            if (inspect.open())
                work(inspect);
            inspect.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Rows of a table, read through a connection of the test's own.
    int Count(const QString& table)
    {
        int rows = -1;
        WithOwnConnection([&](QSqlDatabase& inspect) {
            QSqlQuery query(inspect);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && query.next())
                rows = query.value(0).toInt();
        });
        return rows;
    }

    // Waits, generously, until the condition holds.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 3000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    }

    TempFolder folder;
    QString user = QStringLiteral("guest");
    std::atomic<uint32_t> now{kNow};
    LogRetention retention{99, 99};
    CLogDatabase db;
};
