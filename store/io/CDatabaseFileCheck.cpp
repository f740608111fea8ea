/*
 * Examines an SQLite file through a read-only connection of its own and renames it when the
 * examination finds damage. SetAsideIfDamaged asks Damage for a reason, takes a free name from
 * AsideName and reports the outcome to the user. An empty reason means "go ahead" throughout, and
 * it covers a missing file and a busy one as well as a sound one.
 */
#include "CDatabaseFileCheck.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

#include "CStoreReport.h"

namespace {

// Numbers the connection names. Qt keeps connections by name for the whole process, so two checks
// running at once must not share one.
std::atomic<int> g_checks{0};

// A file another program holds locked all the while is busy, not damaged.
bool Busy(const QSqlError& error)
{
    // 5 and 6 are SQLite's codes for a busy database and a locked table.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// Returns the text of the trouble, or an empty string when the file is sound or merely busy. The
// query lives only inside this function, so it is gone before the caller closes the connection.
QString CheckOpened(QSqlDatabase& db)
{
    if (!db.open())
        return Busy(db.lastError()) ? QString() : db.lastError().text();
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        return Busy(check.lastError()) ? QString() : check.lastError().text();
    QString problems;
    // A sound file gives the single row "ok"; otherwise each row names a problem, and they are
    // joined with "; ".
    while (check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok"))
            problems += (problems.isEmpty() ? QString() : QStringLiteral("; ")) + line;
    }
    return problems;
}

}  // namespace

QString CDatabaseFileCheck::Damage(const QString& path)
{
    const QFileInfo file(path);
    // A link whose target is gone does not count as existing, yet it occupies the path; it goes on
    // and is reported as not a file.
    if (!file.exists() && !file.isSymLink())
        return QString();
    if (!file.isFile())
        return QStringLiteral("it is not a file");
    if (!file.isReadable())
        return QStringLiteral("it cannot be read");
    const QString name = QStringLiteral("database-check-%1").arg(++g_checks);
    QString problem;
    {
        // The inner block ends the life of `db` before removeDatabase, which requires that no
        // QSqlDatabase object still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read only: checking never writes into the file, nor makes a journal beside it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        problem = CheckOpened(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString CDatabaseFileCheck::AsideName(const QString& path)
{
    const QFileInfo file(path);
    // completeBaseName drops only the last suffix: "a.b.db" gives the stem "a.b-damaged-" plus the
    // time, and ".db" is put back at the end.
    const QString stem = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("-damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    QString aside = stem + suffix;
    // Two files set aside within one second would get the same name; the second gets _2, the next
    // _3. Dangling links are tested separately because exists() is false for them.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QLatin1Char('_') + QString::number(n) + suffix;
    return aside;
}

bool CDatabaseFileCheck::SetAsideIfDamaged(const QString& path, const QString& what)
{
    const QString damage = Damage(path);
    if (damage.isEmpty())
        return true;
    const QString aside = AsideName(path);
    // The main file moves first, so if that fails its journals are still beside it.
    if (!QFile::rename(path, aside)) {
        CStoreReport::Report(QStringLiteral("%1 (%2) is damaged (%3) and cannot be moved aside; it is not opened, "
                                            "so nothing is written into it.")
                                 .arg(path, what, damage));
        return false;
    }
    // A journal left beside the damaged file belongs to it, never to the fresh one.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        // The ending goes after the full new name, "x.db-wal" beside "x.db", because SQLite looks
        // for these files by that pattern.
        if (QFileInfo::exists(path + QLatin1String(side)))
            QFile::rename(path + QLatin1String(side), aside + QLatin1String(side));
    }
    CStoreReport::Report(QStringLiteral("%1 (%2) is damaged (%3). It was moved aside, unchanged, to %4, and a new "
                                        "empty one was made.")
                             .arg(path, what, damage, aside));
    return true;
}
