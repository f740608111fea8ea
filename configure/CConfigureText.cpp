/*
 * Fills one table shared by the whole program with translated texts from a language file and looks
 * them up by their English wording.
 */
#include "CConfigureText.h"

#include <QFile>
#include <QTextStream>

QHash<QString, QString>& CConfigureText::Entries()
{
    static QHash<QString, QString> entries;
    return entries;
}

void CConfigureText::Load(const QString& languageFile)
{
    QHash<QString, QString>& entries = Entries();
    entries.clear();
    QFile file(languageFile);
    if (languageFile.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    const QString prefix = QStringLiteral("Configure.");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int equals = line.indexOf('=');
        // "Configure.Device=Name" gives the key "Device" and the value "Name". The first '='
        // splits, so a value may hold more of them; a later line with the same key wins.
        if (equals > 0 && line.startsWith(prefix))
            entries.insert(line.mid(prefix.size(), equals - prefix.size()), line.mid(equals + 1));
    }
}

QString CConfigureText::Get(const char* english)
{
    const QString key = QString::fromUtf8(english);
    const QString text = Entries().value(key);
    return text.isEmpty() ? key : text;
}
