#pragma once
// Loaded into a Qt program by LD_PRELOAD (test builds only; the programs know nothing of it): while
// the program's event loops run, it writes every 200 ms where its widgets are, so that a test can
// click and read them on the X screen as a user would see them. It wakes only in the program named by
// RURIVI_PROBE_PROGRAM and writes the file named by RURIVI_PROBE_FILE, replaced whole each time:
//   pid <process id>
//   widget <class> <top-level X window> <x> <y> <w> <h> <own X window or 0> <visible 0|1> <object name>
//       for each widget of a class named in RURIVI_PROBE_CLASSES (comma-separated);
//   item <top-level X window> <x> <y> <w> <h> <text>
//       for each item of a visible tree or list that shows in its viewport.
// Positions are in the top-level window's own coordinates. A file named by RURIVI_PROBE_COMMANDS, when
// it appears, is taken (removed) and its lines "invoke <class> <slot>" call that slot of every widget of
// the class, queued: what a menu entry would have called, for steps a test does not click its way to;
// "invoke <class> <slot> <number>" calls a slot of one parameter (a number or an enumeration) at once.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QListWidget;
class QTextStream;
class QTreeWidget;
class QWidget;

class CWidgetProbe : public QObject
{
public:
    CWidgetProbe(const QString& file, const QStringList& classes, QObject* parent);

private:
    void Write();
    void RunCommands();
    void WriteWidget(QTextStream& out, QWidget* widget) const;
    static void WriteItems(QTextStream& out, QTreeWidget* tree);
    static void WriteItems(QTextStream& out, QListWidget* list);
    static void InvokeWithNumber(QWidget* widget, const QString& slot, int number);

    QString m_file;
    QString m_commands;
    QStringList m_classes;
    QTimer m_timer;
};
