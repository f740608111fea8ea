#pragma once
// The gallery's windows for the current skin: one page with every embedded widget, and the
// dialogs and pop-ups that are windows of their own.

#include <QList>
#include <QString>
#include <QWidget>


class CGalleryPage {
public:
    struct Window {
        QString name;       // file name of its picture
        QWidget* widget;    // owned by the page
    };

    CGalleryPage();
    ~CGalleryPage();

    const QList<Window>& Windows() const { return m_windows; }

private:
    QWidget* BuildWidgets();
    QWidget* BuildTrees();
    QWidget* BuildTables();
    QWidget* BuildEdits();
    QWidget* BuildButtons();
    void BuildDialogs();
    void Add(const QString& name, QWidget* window);
    // Organisations and logged-in devices for the logged-in tree, in a data store of its own folder.
    static void FillStore();

    QList<Window> m_windows;
};
