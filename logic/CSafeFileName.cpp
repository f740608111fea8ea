/*
 * Turns outside text into file names and claims those names on disk. SafePart works on text alone,
 * InsideFolder compares cleaned paths as text, and ReserveInside puts each candidate through
 * InsideFolder before it creates the file. No state is kept between calls: the empty file is
 * itself the claim, until it is written to or DropReserved removes it.
 */
#include "logic/CSafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CSafeFileName::SafePart(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                            c.unicode() < 0x20 || c.unicode() == 0x7F;
        safe.append(unsafe ? QLatin1Char('_') : c);
    }
    // The scan runs left to right, so "a...b" becomes "a__.b"; a single dot stays, which keeps
    // extensions intact.
    safe.replace(QLatin1String(".."), QLatin1String("__"));
    return safe;
}

QString CSafeFileName::InsideFolder(const QString& folder, const QString& name)
{
    const QString root = QDir::cleanPath(folder);
    // Cleaning resolves ".." before the comparison: under "/rec", "a/../b" gives "/rec/b" and
    // passes, while "../rec2/x" gives "/rec2/x", which only the slash after the root keeps out.
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (name.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

QString CSafeFileName::ReserveInside(const QString& folder, const QString& name)
{
    constexpr int kMostNames = 1000;
    // A dot at position 0 starts no extension: "a.mp4" is followed by "a_2.mp4", but ".cfg" by
    // ".cfg_2".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; n <= kMostNames; ++n) {
        const QString path =
            InsideFolder(folder, n == 1 ? name : stem + QLatin1Char('_') + QString::number(n) + extension);
        if (path.isEmpty())
            return QString();
        // NewOnly makes the existence check and the creation one step, so two callers cannot both
        // be given the same path.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists() && !QFileInfo(path).isSymLink())
            return QString();   // not a taken name (a link to nothing takes it too): the folder refuses new files
    }
    return QString();
}

void CSafeFileName::DropReserved(const QString& path)
{
    const QFileInfo file(path);
    if (!path.isEmpty() && file.isFile() && file.size() == 0)
        QFile::remove(path);
}
