#include "app/CIniFile.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>

CIniFile::CIniFile(const QString& path) : m_path(path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_values = Parse(Decode(file.readAll()));
}

QString CIniFile::GetValue(const QString& fullKey) const
{
    auto it = m_values.constFind(fullKey);
    return it == m_values.constEnd() ? QString() : it.value();
}

// UTF-8 whether or not the file starts with a byte-order mark; UTF-16 when its mark says so.
QString CIniFile::Decode(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, utf8);
    QString text = codec->toUnicode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// "[Name]" alone on its line (blanks around it allowed). A translation such as "Key=[%1]" is a
// value line, so brackets inside a text never start a new section.
bool CIniFile::IsSectionLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.size() >= 2 && trimmed.startsWith('[') && trimmed.endsWith(']') && !line.contains('=');
}

QMap<QString, QString> CIniFile::Parse(const QString& text)
{
    QMap<QString, QString> values;
    QString section;
    const QStringList lines = text.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (IsSectionLine(line)) {
            const QString trimmed = line.trimmed();
            section = trimmed.mid(1, trimmed.size() - 2);
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        // Everything after the first "=" is the value, further "=" included; nothing is trimmed.
        values.insert(section + '/' + line.left(equals), line.mid(equals + 1));
    }
    return values;
}
