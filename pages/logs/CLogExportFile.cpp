/*
 * Turns column headers and rows of cell text into an XML file. Write first makes the headers into
 * unique attribute names, then hands XmlFile::SaveWith a callback that prints the declaration, the
 * root and one element per row. The names are XML-encoded once and shared by all rows, while
 * AppendRow reuses two string buffers from row to row. The callback's result tells SaveWith
 * whether every write succeeded.
 */
#include "CLogExportFile.h"

#include <QFile>

#include <tinyxml.h>

#include <set>
#include <string>

#include "store/XmlFile.h"

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// One element line as TinyXML prints an element without children one level down: each value
// escaped, and quoted with ' when it holds a ".
void AppendRow(const QStringList& row, const std::vector<std::string>& encodedNames, std::string* value,
               std::string* line)
{
    line->assign("\n    <loginfo");
    // The names decide the width: a row with too few cells gets empty attributes, and cells beyond
    // the last name are dropped.
    for (size_t column = 0; column < encodedNames.size(); ++column) {
        const int at = int(column);
        const std::string text = at < row.size() ? row.at(at).toStdString() : std::string();
        value->clear();
        TiXmlBase::EncodeString(text, value);
        const char quote = text.find('"') == std::string::npos ? '"' : '\'';
        line->append(" ").append(encodedNames[column]).append("=");
        line->push_back(quote);
        line->append(*value);
        line->push_back(quote);
    }
    line->append(" />");
}

}  // namespace

QString CLogExportFile::AttributeName(const QString& header)
{
    QString name;
    for (QChar c : header)
        name += IsNameChar(c) ? c : QLatin1Char('_');
    // A digit is allowed inside a name but not at its start: "2nd Time" first becomes "2nd_Time",
    // then "_2nd_Time". An empty header becomes "_".
    if (name.isEmpty() || !IsNameStart(name.at(0)))
        name.prepend(QLatin1Char('_'));
    return name;
}

std::vector<std::string> CLogExportFile::AttributeNames(const QStringList& headers)
{
    // Two headers that become the same name would make the second attribute replace the first.
    std::vector<std::string> names;
    std::set<QString> taken;
    for (const QString& header : headers) {
        QString name = AttributeName(header);
        // Headers "A b" and "A_b" both map to "A_b"; the second ends up as "A_b_". The loop
        // repeats because the longer name may be taken as well.
        while (!taken.insert(name).second)
            name += QLatin1Char('_');
        names.push_back(name.toStdString());
    }
    return names;
}

bool CLogExportFile::Write(const QString& path, const QStringList& headers, const QVector<QStringList>& rows,
                           const Progress& progress)
{
    if (path.isEmpty())
        return false;
    const std::vector<std::string> names = AttributeNames(headers);
    // Printed as the document of the same rows would print itself: declaration, root, one element
    // a line indented by four blanks.
    const auto print = [&](FILE* fp) {
        TiXmlDeclaration("1.0", "UTF-8", "").Print(fp, 0);
        std::fputs("\n", fp);
        if (rows.isEmpty()) {
            std::fputs("<Loginfo />\n", fp);
            return std::ferror(fp) == 0;
        }
        std::fputs("<Loginfo>", fp);
        std::vector<std::string> encodedNames(names.size());
        for (size_t column = 0; column < names.size(); ++column)
            TiXmlBase::EncodeString(names[column], &encodedNames[column]);
        std::string line;
        std::string value;
        // Starting at -1 lets 0 percent be reported too: with 200 rows, the first gives 1 * 100 /
        // 200 = 0.
        int reported = -1;
        for (int i = 0; i < rows.size(); ++i) {
            AppendRow(rows.at(i), encodedNames, &value, &line);
            std::fwrite(line.data(), 1, line.size(), fp);
            // The product is taken in 64 bits, since i + 1 times 100 overflows an int from about
            // 21 million rows.
            const int percent = int(qint64(i + 1) * 100 / rows.size());
            if (progress && percent != reported)
                progress(reported = percent);
        }
        std::fputs("\n</Loginfo>\n", fp);
        // The stream's error flag stays set after a failed write, so one check here covers all the
        // output above.
        return std::ferror(fp) == 0;
    };
    return XmlFile::SaveWith(QFile::encodeName(path).toStdString(), print);
}
