#pragma once
// Reader of the language files: "[Section]" lines and "key=value" lines, looked up by the full
// key "Section/key". Read once; lookups never change the map.

#include <QMap>
#include <QString>

class CIniFile {
public:
    // Reads the file at once; an empty path or an unreadable file gives an empty map.
    explicit CIniFile(const QString& path);

    // The value under "section/key", or an empty text.
    QString GetValue(const QString& fullKey) const;
    int Count() const { return m_values.size(); }

    // Parses the decoded text of a file (exposed for the reader's tests).
    static QMap<QString, QString> Parse(const QString& text);

private:
    static QString Decode(const QByteArray& bytes);
    static bool IsSectionLine(const QString& line);

    QString m_path;
    QMap<QString, QString> m_values;
};
