/*
 * Turns the text the widget probe writes into lists of widgets and items, and searches them. Read
 * goes through the lines once and picks the kind by the first word; a line of another shape is
 * skipped. The searches scan in file order and hand out copies, so a caller sees a later change
 * only by calling Read again.
 */
#include "CProbeReport.h"

#include <QFile>
#include <QTextStream>

namespace {

QRect RectAt(const QStringList& words, int first)
{
    // value() gives an empty string past the end, which converts to 0.
    return QRect(words.value(first).toInt(), words.value(first + 1).toInt(), words.value(first + 2).toInt(),
                 words.value(first + 3).toInt());
}

}  // namespace

CProbeReport CProbeReport::Read(const QString& path)
{
    CProbeReport report;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return report;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    for (QString line; in.readLineInto(&line);) {
        const QStringList words = line.split(' ');
        if (words.value(0) == QLatin1String("pid")) {
            report.m_pid = words.value(1).toLongLong();
        } else if (words.value(0) == QLatin1String("widget") && words.size() == 10) {
            // "widget QMyLabel 77 10 20 300 200 88 1 -" has ten words: words 3 to 6 give a rect of
            // 300 x 200 at (10, 20), word 7 the own window 88.
            report.m_widgets.append({words[1], words[2].toULong(), RectAt(words, 3), words[7].toULong(),
                                     words[8] == QLatin1String("1"), words[9]});
        } else if (words.value(0) == QLatin1String("item") && words.size() >= 7) {
            // The text is the rest of the line, blanks and all.
            report.m_items.append({words[1].toULong(), RectAt(words, 2), words.mid(6).join(' ')});
        }
    }
    return report;
}

QList<CProbeReport::Widget> CProbeReport::Widgets(const QString& className) const
{
    QList<Widget> found;
    for (const Widget& widget : m_widgets)
        if (widget.className == className)
            found.append(widget);
    return found;
}

CProbeReport::Widget CProbeReport::Shown(const QString& className, const QString& name) const
{
    for (const Widget& widget : m_widgets)
        if (widget.className == className && widget.name == name && widget.visible)
            return widget;
    return Widget();
}

CProbeReport::Item CProbeReport::FindItem(const QString& text) const
{
    for (const Item& item : m_items)
        if (item.text == text)
            return item;
    return Item();
}
