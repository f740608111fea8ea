#pragma once
// One snapshot of what the widget probe wrote (see CWidgetProbe.h): the program's widgets of the
// classes asked for and the tree items on show, with their places.

#include <QList>
#include <QRect>
#include <QString>

class CProbeReport {
public:
    struct Widget {
        QString className;
        unsigned long topLevel = 0;   // X window of the widget's top-level
        QRect rect;                   // in the top-level's coordinates
        unsigned long own = 0;        // the widget's own X window, 0 when it has none
        bool visible = false;
        QString name;                 // its object name, "-" when it has none
    };
    struct Item {
        unsigned long topLevel = 0;
        QRect rect;
        QString text;
    };

    // An empty report when the file is missing or not yet written.
    static CProbeReport Read(const QString& path);

    qint64 Pid() const { return m_pid; }
    QList<Widget> Widgets(const QString& className) const;
    // The first visible widget of the class with that object name; one with topLevel 0 when none is.
    Widget Shown(const QString& className, const QString& name) const;
    // The first item shown with exactly this text; an item with topLevel 0 when there is none.
    Item FindItem(const QString& text) const;

private:
    qint64 m_pid = 0;
    QList<Widget> m_widgets;
    QList<Item> m_items;
};
