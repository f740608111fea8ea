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

}  // namespace

QString CLogExportFile::AttributeName(const QString& header)
{
    QString name;
    for (QChar c : header)
        name += IsNameChar(c) ? c : QLatin1Char('_');
    if (name.isEmpty() || !IsNameStart(name.at(0)))
        name.prepend(QLatin1Char('_'));
    return name;
}

bool CLogExportFile::Write(const QString& path, const QStringList& headers, const QVector<QStringList>& rows)
{
    if (path.isEmpty())
        return false;
    // Two headers that become the same name would make the second attribute replace the first.
    QStringList names;
    std::set<QString> taken;
    for (const QString& header : headers) {
        QString name = AttributeName(header);
        while (!taken.insert(name).second)
            name += QLatin1Char('_');
        names << name;
    }
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("Loginfo");
    doc.LinkEndChild(root);
    for (const QStringList& row : rows) {
        auto* element = new TiXmlElement("loginfo");
        for (int column = 0; column < names.size(); ++column) {
            const QString value = column < row.size() ? row.at(column) : QString();
            element->SetAttribute(names.at(column).toUtf8().constData(), value.toUtf8().constData());
        }
        root->LinkEndChild(element);
    }
    return XmlFile::Save(doc, QFile::encodeName(path).toStdString());
}
