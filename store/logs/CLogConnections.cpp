#include "CLogConnections.h"

#include <QSqlQuery>

#include <atomic>
#include <map>

namespace {

struct ThreadConnection {
    QString name;
    uint64_t generation = 0;
};

void RemoveConnection(const QString& name)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// The calling thread's connections, by the serial number of their owner; removed at thread end.
struct ThreadConnections {
    std::map<uint64_t, ThreadConnection> entries;
    ~ThreadConnections()
    {
        for (const auto& entry : entries)
            RemoveConnection(entry.second.name);
    }
};

thread_local ThreadConnections t_connections;
std::atomic<uint64_t> g_nextSerial{1};

}  // namespace

CLogConnections::CLogConnections() : m_serial(g_nextSerial++) {}

CLogConnections::~CLogConnections()
{
    // The other threads' entries go when those threads end.
    auto it = t_connections.entries.find(m_serial);
    if (it != t_connections.entries.end()) {
        RemoveConnection(it->second.name);
        t_connections.entries.erase(it);
    }
}

bool CLogConnections::Open(const QString& databaseName)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_settings.databaseName = databaseName;
        ++m_settings.generation;
        m_settings.open = true;
        if (!m_hasOpener) {
            m_opener = std::this_thread::get_id();
            m_hasOpener = true;
        }
    }
    return ForThisThread().isOpen();
}

void CLogConnections::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_settings.open = false;
        ++m_settings.generation;
    }
    auto it = t_connections.entries.find(m_serial);
    if (it != t_connections.entries.end() && QSqlDatabase::contains(it->second.name))
        QSqlDatabase::database(it->second.name, false).close();
}

CLogConnections::Settings CLogConnections::Current() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_settings;
}

QString CLogConnections::NameForThisThread()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_hasOpener && m_opener == std::this_thread::get_id())
        return QString::fromLatin1(kConnectionName);
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(kConnectionName)).arg(m_serial).arg(++m_threadCounter);
}

QSqlDatabase CLogConnections::ForThisThread()
{
    const Settings settings = Current();
    auto found = t_connections.entries.find(m_serial);
    if (found == t_connections.entries.end())
        found = t_connections.entries.emplace(m_serial, ThreadConnection{NameForThisThread(), 0}).first;
    ThreadConnection& mine = found->second;

    if (mine.generation != settings.generation) {
        mine.generation = settings.generation;
        if (settings.open) {
            // Opened again since this thread last looked: make its connection anew.
            RemoveConnection(mine.name);
            // Without a folder there is no file: an empty name would give each thread a private
            // temporary database, so nothing is opened and every statement fails.
            if (!settings.databaseName.isEmpty()) {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mine.name);
                db.setDatabaseName(settings.databaseName);
                // Several connections share the file: wait for another's write instead of failing.
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
                if (db.open()) {
                    // A write-ahead log synced at its checkpoints: a storm of alarms is written row by
                    // row at thousands a second instead of waiting on the disk for each; a crash of the
                    // program loses nothing written, a power cut at most the last moments, and the file
                    // never comes out damaged.
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
                }
            }
        } else if (QSqlDatabase::contains(mine.name)) {
            QSqlDatabase::database(mine.name, false).close();   // stays registered
        }
    }
    if (!settings.open || !QSqlDatabase::contains(mine.name))
        return QSqlDatabase();
    return QSqlDatabase::database(mine.name, false);
}
