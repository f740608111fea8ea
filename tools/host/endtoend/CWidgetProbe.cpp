/*
 * Reports a Qt program's widgets to a file from inside that program, and calls slots there on
 * request. A startup function creates one probe object when the environment names this
 * application; from then on a timer drives everything. Each tick first carries out waiting
 * commands and then writes a fresh snapshot, so there are no new snapshots while the program is
 * outside its event loops.
 */
#include "CWidgetProbe.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMetaMethod>
#include <QSaveFile>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kPeriodMs = 200;

QString WindowOf(const QWidget* widget)
{
    // internalWinId() only reads the id, where winId() would create a native window and so change
    // the program under test.
    return QString::number(widget->window()->internalWinId());
}

QString RectText(const QRect& rect)
{
    return QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

void StartProbe()
{
    const QString program = qEnvironmentVariable("RURIVI_PROBE_PROGRAM");
    const QString file = qEnvironmentVariable("RURIVI_PROBE_FILE");
    // Child processes normally inherit the environment, LD_PRELOAD included; the name check keeps
    // the probe idle in them.
    if (file.isEmpty() || program != QCoreApplication::applicationName())
        return;
    const QStringList classes = qEnvironmentVariable("RURIVI_PROBE_CLASSES").split(',', Qt::SkipEmptyParts);
    new CWidgetProbe(file, classes, QCoreApplication::instance());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)

CWidgetProbe::CWidgetProbe(const QString& file, const QStringList& classes, QObject* parent)
    : QObject(parent), m_file(file), m_classes(classes)
{
    m_commands = qEnvironmentVariable("RURIVI_PROBE_COMMANDS");
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CWidgetProbe::Write);
    m_timer.start();
}

void CWidgetProbe::Write()
{
    // A console program has no widgets to show.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    RunCommands();
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "pid " << QCoreApplication::applicationPid() << '\n';
    for (QWidget* widget : QApplication::allWidgets()) {
        if (m_classes.contains(QString::fromLatin1(widget->metaObject()->className())))
            WriteWidget(out, widget);
        if (auto* tree = qobject_cast<QTreeWidget*>(widget); tree && tree->isVisible())
            WriteItems(out, tree);
        if (auto* list = qobject_cast<QListWidget*>(widget); list && list->isVisible())
            WriteItems(out, list);
    }
    // The stream holds text back in its buffer; what is not flushed before commit() would be
    // missing from the file.
    out.flush();
    file.commit();
}

void CWidgetProbe::RunCommands()
{
    if (m_commands.isEmpty())
        return;
    QFile file(m_commands);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Removed before the lines run, so each command file is carried out once.
    file.remove();
    for (const QString& line : lines) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if ((words.size() != 3 && words.size() != 4) || words[0] != QLatin1String("invoke"))
            continue;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (QString::fromLatin1(widget->metaObject()->className()) != words[1])
                continue;
            // Queued, the slot runs after Write has returned, so a dialog it opens with an event
            // loop of its own does not hold up later snapshots.
            if (words.size() == 3)
                QMetaObject::invokeMethod(widget, words[2].toLatin1().constData(), Qt::QueuedConnection);
            else
                InvokeWithNumber(widget, words[2], words[3].toInt());
        }
    }
}

void CWidgetProbe::InvokeWithNumber(QWidget* widget, const QString& slot, int number)
{
    // The slot's one parameter may be an enumeration: it is handed the number under its own type name.
    const QMetaObject* meta = widget->metaObject();
    // The index covers inherited methods too, base classes first; the first one with this name and
    // one parameter is called and ends the search.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != slot.toLatin1() || method.parameterCount() != 1)
            continue;
        const QByteArray type = method.parameterTypes().value(0);
        // The call goes through only under the parameter's own type name, and the slot reads its
        // argument straight from the int's address, so the parameter must be as large as an int.
        method.invoke(widget, Qt::DirectConnection, QGenericArgument(type.constData(), &number));
        return;
    }
}

void CWidgetProbe::WriteWidget(QTextStream& out, QWidget* widget) const
{
    const QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    // The "-" keeps the line at ten words, the count CProbeReport::Read insists on.
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("-") : widget->objectName();
    out << "widget " << widget->metaObject()->className() << ' ' << WindowOf(widget) << ' ' << RectText(rect) << ' '
        << widget->internalWinId() << ' ' << (widget->isVisible() ? 1 : 0) << ' ' << name << '\n';
}

void CWidgetProbe::WriteItems(QTextStream& out, QListWidget* list)
{
    QWidget* viewport = list->viewport();
    for (int row = 0; row < list->count(); ++row) {
        // Only the visible part is reported, so that its centre can be clicked: an item 20 high at
        // y 90 in a viewport 100 high comes out 10 high.
        const QRect shown = list->visualItemRect(list->item(row)).intersected(viewport->rect());
        if (shown.isEmpty())
            continue;
        const QRect rect(viewport->mapTo(list->window(), shown.topLeft()), shown.size());
        out << "item " << WindowOf(list) << ' ' << RectText(rect) << ' ' << list->item(row)->text() << '\n';
    }
}

void CWidgetProbe::WriteItems(QTextStream& out, QTreeWidget* tree)
{
    QWidget* viewport = tree->viewport();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Items under a collapsed parent are visited too, but their rectangle is empty and they
        // drop out here.
        const QRect shown = tree->visualItemRect(*it).intersected(viewport->rect());
        if (shown.isEmpty())
            continue;
        const QRect rect(viewport->mapTo(tree->window(), shown.topLeft()), shown.size());
        out << "item " << WindowOf(tree) << ' ' << RectText(rect) << ' ' << (*it)->text(0) << '\n';
    }
}
