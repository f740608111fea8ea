#pragma once
// Reader of a language file: read once, line by line; "[group]" lines open a group, "name=value" lines
// store group/name. Nothing else of the INI format is honoured, so any text after '=' is kept as it is.

#include <QHash>
#include <QString>

class CIniFile {
public:
    explicit CIniFile(const QString& path);
    QString value(const QString& key) const;

private:
    QHash<QString, QString> m_values;
};
