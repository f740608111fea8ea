#pragma once
// The log export file: root "Loginfo", one "loginfo" element per row with one attribute per column,
// named after the column's header and holding the cell's text.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <string>
#include <vector>

class CLogExportFile {
public:
    // Header texts come from the language file and may hold blanks or signs that an attribute name
    // cannot: those become "_", and a name that cannot start as it is gets a leading "_".
    static QString AttributeName(const QString& header);
    // Writes the whole file or nothing (a temporary file renamed into place); false when the file
    // cannot be written completely. The path goes to the file system in the local 8-bit encoding.
    // Rows are printed one at a time, so a large export needs no document of its own in memory;
    // `progress` hears the percentage written each time it grows.
    using Progress = std::function<void(int percent)>;
    static bool Write(const QString& path, const QStringList& headers, const QVector<QStringList>& rows,
                      const Progress& progress = Progress());

private:
    static std::vector<std::string> AttributeNames(const QStringList& headers);
};
