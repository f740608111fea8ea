#include "CWidgetProbe.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kPeriodMs = 200;

QString WindowOf(const QWidget* widget)
{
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
    }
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
    file.remove();
    for (const QString& line : lines) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if ((words.size() != 3 && words.size() != 5) || words[0] != QLatin1String("invoke"))
            continue;
        const QByteArray slot = words[2].toLatin1();
        const QByteArray type = words.value(3).toLatin1();
        int value = words.value(4).toInt();
        for (QWidget* widget : QApplication::allWidgets()) {
            if (QString::fromLatin1(widget->metaObject()->className()) != words[1])
                continue;
            // An argument is read where it lies, so the call is made at once.
            if (words.size() == 5)
                QMetaObject::invokeMethod(widget, slot.constData(), Qt::DirectConnection,
                                          QGenericArgument(type.constData(), &value));
            else
                QMetaObject::invokeMethod(widget, slot.constData(), Qt::QueuedConnection);
        }
    }
}

void CWidgetProbe::WriteWidget(QTextStream& out, QWidget* widget) const
{
    const QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("-") : widget->objectName();
    out << "widget " << widget->metaObject()->className() << ' ' << WindowOf(widget) << ' ' << RectText(rect) << ' '
        << widget->internalWinId() << ' ' << (widget->isVisible() ? 1 : 0) << ' ' << name << '\n';
}

void CWidgetProbe::WriteItems(QTextStream& out, QTreeWidget* tree)
{
    QWidget* viewport = tree->viewport();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect shown = tree->visualItemRect(*it).intersected(viewport->rect());
        if (shown.isEmpty())
            continue;
        const QRect rect(viewport->mapTo(tree->window(), shown.topLeft()), shown.size());
        out << "item " << WindowOf(tree) << ' ' << RectText(rect) << ' ' << (*it)->text(0) << '\n';
    }
}
