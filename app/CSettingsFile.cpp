#include "app/CSettingsFile.h"

#include <QFile>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The digit's value in base 16 (an octal digit has the same value); -1 for anything else.
int DigitValue(char c)
{
    static const QByteArray kDigits("0123456789abcdef");
    return kDigits.indexOf(char(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
}

char SimpleEscape(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"': return '"';
    case '?': return '?';
    case '\'': return '\'';
    case '\\': return '\\';
    default: return 0;
    }
}

// Builds the text of one value: runs of plain bytes are UTF-8, escapes add single characters.
class ValueText {
public:
    void AddByte(char c) { m_pending.append(c); }
    void AddChar(QChar c)
    {
        Flush();
        m_text.append(c);
    }
    int Length()
    {
        Flush();
        return m_text.size();
    }
    // Drops trailing blanks that are not protected (before `limit`, or quoted, or escaped).
    void ChopBlanks(int limit)
    {
        Flush();
        while (m_text.size() > limit && (m_text.endsWith(' ') || m_text.endsWith('\t')))
            m_text.chop(1);
    }
    QString Take()
    {
        Flush();
        return m_text;
    }

private:
    void Flush()
    {
        if (m_pending.isEmpty())
            return;
        m_text += QString::fromUtf8(m_pending);
        m_pending.clear();
    }
    QByteArray m_pending;
    QString m_text;
};

// An escape after a backslash at raw[i]; returns the index after it.
int ReadEscape(const QByteArray& raw, int i, ValueText* text)
{
    const char c = raw[i++];
    if (const char simple = SimpleEscape(c)) {
        text->AddByte(simple);
        return i;
    }
    if (c == 'x' || (c >= '0' && c <= '7')) {
        const int base = c == 'x' ? 16 : 8;
        uint value = c == 'x' ? 0 : uint(c - '0');
        for (; i < raw.size(); ++i) {
            const int digit = DigitValue(raw[i]);
            if (digit < 0 || digit >= base)
                break;
            value = value * uint(base) + uint(digit);
        }
        text->AddChar(QChar(ushort(value)));
        return i;
    }
    // A backslash before a line end joins the lines; before anything else it is dropped.
    if (IsLineEnd(c) && i < raw.size() && IsLineEnd(raw[i]) && raw[i] != c)
        ++i;
    return i;
}

// One "key=value" or "[Group]" line: where it ends, where its "=" is.
struct Line {
    int start = 0;
    int end = 0;
    int equals = -1;
};

// Finds the next line from `pos` on. Quotes may span line ends; ";" outside quotes starts a comment.
bool NextLine(const QByteArray& data, int* pos, Line* line)
{
    int i = *pos;
    while (i < data.size() && (IsBlank(data[i]) || IsLineEnd(data[i])))
        ++i;
    line->start = i;
    line->equals = -1;
    bool inQuotes = false;
    for (; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '\\') {
            ++i;   // the escaped character (a line end too, "\r\n" as one) never ends the line
            if (i + 1 < data.size() && IsLineEnd(data[i]) && IsLineEnd(data[i + 1]) && data[i] != data[i + 1])
                ++i;
        } else if (!inQuotes && c == '=' && line->equals < 0) {
            line->equals = i;
        } else if (!inQuotes && (IsLineEnd(c) || c == ';')) {
            break;
        }
    }
    line->end = i < data.size() ? i : int(data.size());
    while (i < data.size() && !IsLineEnd(data[i]))
        ++i;   // the rest of a comment
    *pos = i;
    return line->start < data.size();
}

QString GroupOf(const QByteArray& data, const Line& line)
{
    const int close = data.indexOf(']', line.start);
    const int end = close < 0 || close > line.end ? line.end : close;
    const QString group = QString::fromUtf8(data.mid(line.start + 1, end - line.start - 1)).trimmed();
    return group.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QString() : group;
}

}  // namespace

CSettingsFile::CSettingsFile(const QString& path)
{
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        m_values = Parse(file.readAll());
}

QVariant CSettingsFile::Value(const QString& key) const
{
    auto found = m_values.constFind(key);
    return found == m_values.constEnd() ? QVariant() : QVariant(found.value());
}

QMap<QString, QString> CSettingsFile::Parse(const QByteArray& bytes)
{
    QMap<QString, QString> values;
    for (const RawValue& raw : RawValues(bytes))
        values.insert(raw.key, UnescapeValue(bytes.mid(raw.start, raw.end - raw.start)));
    return values;
}

QVector<CSettingsFile::RawValue> CSettingsFile::RawValues(const QByteArray& bytes)
{
    const int skipped = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArray data = bytes.mid(skipped);
    QVector<RawValue> values;
    QString group;
    Line line;
    for (int pos = 0; NextLine(data, &pos, &line);) {
        if (data[line.start] == '[') {
            group = GroupOf(data, line);
            continue;
        }
        if (line.equals < 0 || data[line.start] == ';')
            continue;
        const QString key = QString::fromUtf8(data.mid(line.start, line.equals - line.start)).trimmed();
        if (key.isEmpty())
            continue;
        values.append({group.isEmpty() ? key : group + '/' + key, skipped + line.equals + 1, skipped + line.end});
    }
    return values;
}

QString CSettingsFile::UnescapeValue(const QByteArray& raw)
{
    ValueText text;
    bool inQuotes = false;
    bool quoted = false;
    int keep = 0;   // blanks before this length are part of the text
    int i = 0;
    auto skipBlanks = [&] {
        while (i < raw.size() && IsBlank(raw[i]))
            ++i;
        keep = text.Length();
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '\\') {
            if (i < raw.size())
                i = ReadEscape(raw, i, &text);
            keep = text.Length();
        } else if (c == '"') {
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else {
            text.AddByte(c);
        }
    }
    if (!quoted)
        text.ChopBlanks(keep);
    QString value = text.Take();
    // The settings class doubles a leading "@" so that a text is not taken for one of its typed values.
    if (value.startsWith(QLatin1String("@@")))
        value.remove(0, 1);
    return value;
}
