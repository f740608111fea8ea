#pragma once
// Style sheets of the skin: read as UTF-8 from the Qss folder, with ".*?" standing for the skin folder.

#include <QString>

class CSkinStyleSheet {
public:
    // The sheet `fileName` ("/dialogsheet.qss") of the skin's Qss folder, ready to apply;
    // empty when the file is missing or unreadable.
    static QString Load(const QString& fileName);
    // Replaces every ".*?" of `sheet` by `skinFolder`.
    static QString Resolve(QString sheet, const QString& skinFolder);
};
