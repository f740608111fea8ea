#pragma once
// The saved-view tree of a live view page: the view groups of viewinfo.xml with their views. A
// double click on a view closes the page's videos, sets the stored layout and prepares the stored
// windows, which the page's reconnect passes then open. The context menus add, rename and delete
// groups and rename and delete views.

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include "store/SavedView.h"

class CDeviceTreeWidget;
class QAction;

class CViewTreeWidget : public QWidget {
    Q_OBJECT
public:
    // Item data: the id of the group or view as text, and what the item is.
    static constexpr int kRoleId = 33;
    static constexpr int kRoleKind = 34;
    enum ItemKind { kGroupItem = 1, kViewItem = 2 };
    // Menu action codes.
    enum MenuCode { kDelGroup = 324, kNewGroup = 325, kEditGroup = 326, kDelView = 327, kEditView = 328 };

    CViewTreeWidget(int page, QWidget* parent = nullptr);

    CDeviceTreeWidget* Tree() const { return m_pTree; }
    static bool HasRight(const QString& key);
    // The codes of the menu a right click offers: on a group or view item by its kind, 0 for no item.
    static QList<int> MenuCodes(int itemKind);
    // "1-3, 7": window numbers counted from 1, runs joined.
    static QString WindowList(QList<int> windows);

signals:
    void sig_closeAllWnd();
    void sig_setPageNum(int count);

public slots:
    void slot_updatetree();
    void slot_RClickAddGroup();
    void slot_NewGroup_click();
    void slot_rightClicked(QModelIndex index);
    void OnNMDblclkTree(QModelIndex index);
    void slot_DelGroup_click();
    void slot_EditGroup_click();
    void slot_DelView_click();
    void slot_EditView_click();
    void Onmenutriggered(QAction* action);

private:
    // What became of the windows of a view that was opened.
    struct Opening {
        bool prepared = false;
        QList<int> deviceGone;
        QList<int> channelGone;
    };

    void RunMenu(const QList<int>& codes);
    void RunNameDialog(int kind, bool rename);
    // Asks, then removes the current group or view and refreshes every tree.
    void DeleteCurrent(const char* question, bool (*remove)(const QString& id));
    int CurrentId() const;
    int CurrentKind() const;
    void OpenView(const SAVED_VIEW& view, Opening& opening);
    // False when the rest of the view must not be opened.
    bool PrepareWindow(const SAVED_VIEW_WND& wnd, Opening& opening);
    static void ReportSkipped(const Opening& opening);

    int m_nPageIndex;
    CDeviceTreeWidget* m_pTree = nullptr;
};
