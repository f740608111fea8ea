#include "logic/CSafeFileName.h"

#include <QDir>

QString CSafeFileName::SafePart(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                            c.unicode() < 0x20 || c.unicode() == 0x7F;
        safe.append(unsafe ? QLatin1Char('_') : c);
    }
    safe.replace(QLatin1String(".."), QLatin1String("__"));
    return safe;
}

QString CSafeFileName::InsideFolder(const QString& folder, const QString& name)
{
    const QString root = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (name.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}
