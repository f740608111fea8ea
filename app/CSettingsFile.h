#pragma once
// Reader of a settings file in the INI form Qt's settings class writes: "[Group]" lines, "key=value"
// lines, its quoting and escapes, ";" comments. Unlike that class it never splits a value at its
// commas: every text reads back as one, exactly as stored ("/data/a,b" stays "/data/a,b").

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

class CSettingsFile {
public:
    // Reads the file at once as UTF-8; a missing or unreadable file has no keys.
    explicit CSettingsFile(const QString& path);

    // The text under "Group/Key" (a key of the general section without a group); invalid when missing.
    QVariant Value(const QString& key) const;

    // Parses the bytes of a file (exposed for the reader's tests).
    static QMap<QString, QString> Parse(const QByteArray& bytes);
    // Where each "key=value" line of `bytes` keeps its value, as stored (before unescaping).
    struct RawValue {
        QString key;   // "Group/Key"
        int start;     // the first byte after "="
        int end;       // the end of the value (a line end, a comment, the end of the bytes)
    };
    static QVector<RawValue> RawValues(const QByteArray& bytes);
    // One stored value to its text: outer blanks, quotes and escapes as the settings class writes them.
    static QString UnescapeValue(const QByteArray& raw);

private:
    QMap<QString, QString> m_values;
};
