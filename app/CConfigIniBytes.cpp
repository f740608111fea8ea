/*
 * Takes a copy of the file when constructed and compares it with the file on Restore or
 * destruction. Merge decides value by value which bytes to keep, and the file is rewritten only if
 * that changes something. If the first read failed, nothing is ever restored.
 */
#include "app/CConfigIniBytes.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include "app/CSettingsFile.h"

namespace {

bool ReadWhole(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFile::NoError;
}

}  // namespace

CConfigIniBytes::CConfigIniBytes(const QString& path) : m_path(path)
{
    m_read = ReadWhole(m_path, &m_before);
}

CConfigIniBytes::~CConfigIniBytes()
{
    Restore();
}

void CConfigIniBytes::Restore()
{
    QByteArray after;
    if (!m_read || !ReadWhole(m_path, &after))
        return;
    const QByteArray merged = Merge(m_before, after);
    if (merged != after) {
        // QSaveFile replaces the real file only on commit, so a failed write does not leave half a
        // file.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(merged) != merged.size() || !file.commit())
            return;   // the file stays as the settings object wrote it
    }
    m_before = merged;
}

QByteArray CConfigIniBytes::Merge(const QByteArray& before, const QByteArray& after)
{
    QHash<QString, QByteArray> stored;
    for (const CSettingsFile::RawValue& raw : CSettingsFile::RawValues(before))
        stored.insert(raw.key, before.mid(raw.start, raw.end - raw.start));
    QByteArray merged;
    int copied = 0;
    for (const CSettingsFile::RawValue& raw : CSettingsFile::RawValues(after)) {
        const auto old = stored.constFind(raw.key);
        if (old == stored.constEnd())
            continue;
        const QByteArray now = after.mid(raw.start, raw.end - raw.start);
        // Only values with different bytes but the same text go on. A stored byte E9 and the
        // replacement character written for it both read as that character, so E9 returns.
        if (now == *old || CSettingsFile::UnescapeValue(now) != CSettingsFile::UnescapeValue(*old))
            continue;
        // Copies everything since the last replaced value, which needs the values in file order.
        merged += after.mid(copied, raw.start - copied);
        merged += *old;
        copied = raw.end;
    }
    merged += after.mid(copied);
    return merged;
}
