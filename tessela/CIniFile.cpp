/*
 * Fills a hash once in the constructor and answers lookups from it. A file that cannot be opened
 * leaves the hash empty, so every key then gives an empty string.
 */
#include "CIniFile.h"

#include <QFile>
#include <QTextStream>

CIniFile::CIniFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString group;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.contains('[') && line.contains(']')) {
            group = line.remove('[').remove(']');
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        // Only the first '=' splits: "a=b=c" in group G is stored as G/a with the value "b=c". A
        // repeated name replaces the earlier value.
        m_values.insert(group + "/" + line.left(equals), line.mid(equals + 1));
    }
}

QString CIniFile::value(const QString& key) const
{
    return m_values.value(key);
}
