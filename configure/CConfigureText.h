#pragma once
// The library's texts: "Configure.<English>" entries of the client's language file, the English
// text itself when the file has none.

#include <QHash>
#include <QString>

class CConfigureText {
public:
    static void Load(const QString& languageFile);
    static QString Get(const char* english);

private:
    static QHash<QString, QString>& Entries();
};
