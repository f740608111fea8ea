#pragma once
// The log database's connections: one per thread that uses it, because a Qt Sql connection may
// only be used by the thread that made it. Every connection opens the same file; the thread that
// opened the database uses the name "ProcessInfo", the others get names of their own. A thread's
// connections are removed when the thread ends.

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <mutex>
#include <thread>

class CLogConnections
{
public:
    static constexpr const char* kConnectionName = "ProcessInfo";

    CLogConnections();
    ~CLogConnections();
    CLogConnections(const CLogConnections&) = delete;
    CLogConnections& operator=(const CLogConnections&) = delete;

    // Points every connection at `databaseName` (re-registering replaces the earlier one) and
    // opens the calling thread's; true when it opened.
    bool Open(const QString& databaseName);
    // Closes the connections; they stay registered and statements fail until the next Open.
    void Close();

    // The calling thread's connection, opened on first use; not open while the database is closed.
    QSqlDatabase ForThisThread();

private:
    struct Settings {
        QString databaseName;
        uint64_t generation = 0;
        bool open = false;
    };
    Settings Current() const;
    QString NameForThisThread();

    const uint64_t m_serial;
    mutable std::mutex m_lock;
    Settings m_settings;
    std::thread::id m_opener;
    bool m_hasOpener = false;
    uint64_t m_threadCounter = 0;
};
