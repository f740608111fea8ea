#pragma once
// A tear-off window: a frameless top-level tab widget that holds tabs dragged out of the main window
// or of another tear-off window, opens launcher tabs of its own and hides when its last tab left.

#include <QTabWidget>

#include "mainwindow/CTitleImages.h"

#include "widgets/tab_type.h"

class FatherTabBar;

class ChildTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit ChildTabWidget(QWidget* parent = nullptr);

    void AddNewTab();
    void MoveTab(int from, int to);
    void SetTabData(int index, const QVariant& data);
    QVariant TabData(int index) const;
    void UpdateTabLayout();
    FatherTabBar* Bar() const { return m_bar; }

signals:
    void sig_tabDrag(int index, QPoint globalPos);
    void sig_tabown(QString name);
    void sig_previewown(QString name);

public slots:
    void slot_TabOpen(tab_type kind);
    // Title-bar tool tips, a second after the pointer reached a control.
    void ShowText_addtab();
    void ShowText_tab_list();
    void ShowText_close();
    void ShowText_max();
    void ShowText_reinstate();
    void ShowText_min();

private slots:
    void slot_closeTab(int index);
    void slot_barDrag(int index, QPoint globalPos);

    void SetTabSelected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Control { None, AddTab, TabList, Close, Max, Restore, Min };
    QRect ControlRect(Control control) const;
    Control ControlAt(const QPoint& pos) const;
    void ShowTip(Control control, const char* key);
    void OpenTabList();
    void CloseAllTabs();
    void HideWhenEmpty();
    void Recount();
    FatherTabBar* m_bar;
    CTitleImages m_images;
    QList<class CAction*> m_tabActions;
    QRect m_normalGeometry;
    QPoint m_dragStart;
    Control m_hover = None;
    bool m_moving = false;
    bool m_maximised = false;
    int m_visible = 0;
};
