/*
 * Keeps a fixed set of top-level tab windows and moves pages between them and the main window.
 * Hidden windows are the free pool: tearing off a tab fills one of them and creates none, and when
 * none is hidden the tab stays where it was. Create must run before a drag is handled, because the
 * drag methods use the pointers without a null test, while the searches and the tab count accept
 * empty slots.
 */
#include "mainwindow/CTearOffWindows.h"

#include <QTabBar>
#include <QVariant>

#include "mainwindow/CPageNames.h"
#include "mainwindow/ChildTabWidget.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"

void CTearOffWindows::Create()
{
    // The loop takes the pointers by reference to fill the array itself. The windows get no
    // parent, so Qt's parent-child cleanup does not free them and Delete has to.
    for (ChildTabWidget*& window : m_windows) {
        window = new ChildTabWidget;
        QObject::connect(window, SIGNAL(sig_tabDrag(int, QPoint)), &m_window, SLOT(slo_tabDrag(int, QPoint)));
        QObject::connect(window, SIGNAL(sig_tabown(QString)), &m_window, SLOT(slo_tabown(QString)));
        QObject::connect(window, SIGNAL(sig_previewown(QString)), &m_window, SLOT(slo_previewown(QString)));
    }
}

void CTearOffWindows::Delete()
{
    for (ChildTabWidget*& window : m_windows) {
        delete window;
        window = nullptr;
    }
}

QList<QTabWidget*> CTearOffWindows::All() const
{
    QList<QTabWidget*> all;
    for (ChildTabWidget* window : m_windows)
        all << window;
    return all;
}

int CTearOffWindows::TabCount() const
{
    int open = 0;
    for (ChildTabWidget* window : m_windows)
        open += window ? window->count() : 0;
    return open;
}

ChildTabWidget* CTearOffWindows::FindShown(const QString& name, int& index) const
{
    // `index` is overwritten for each window searched, so it has a meaning just when the result is
    // not null.
    for (ChildTabWidget* window : m_windows) {
        if (!window || window->isHidden())
            continue;
        index = CPageNames::FindTab(window, name);
        if (index >= 0)
            return window;
    }
    return nullptr;
}

bool CTearOffWindows::LeadingShownHold(const QString& name) const
{
    // A gap ends the search: with windows 0 and 2 shown and 1 hidden, a tab in window 2 gives
    // false.
    for (ChildTabWidget* window : m_windows) {
        if (!window || window->isHidden())
            return false;
        if (CPageNames::FindTab(window, name) >= 0)
            return true;
    }
    return false;
}

bool CTearOffWindows::StripContains(const QWidget* window, const QPoint& pos) const
{
    // Both sides are screen coordinates. The bounds are exclusive: for a window at (100, 50), 800
    // wide, under a 30 high bar, x from 101 to 899 and y from 51 to 79 count.
    const int stripHeight = m_window.Bar()->height();
    return window->x() < pos.x() && pos.x() < window->x() + window->width() && window->y() < pos.y() &&
           pos.y() < window->y() + stripHeight;
}

void CTearOffWindows::MoveToFront(QTabWidget* source, int index, QTabWidget* target)
{
    // Icon, data and caption are read before the insert: putting the page into the target takes it
    // out of the source, and `index` then names another tab or none.
    const QIcon icon = source->tabIcon(index);
    const QString data = source->tabBar()->tabData(index).toString();
    const QString text = source->tabText(index);
    QWidget* page = source->widget(index);
    target->insertTab(0, page, text);
    target->tabBar()->setTabData(0, data);
    target->setTabIcon(0, icon);
    target->setCurrentIndex(0);
    target->setWindowState(Qt::WindowActive);
    target->activateWindow();
}

bool CTearOffWindows::OpenInHidden(QTabWidget* source, int index, const QPoint& pos)
{
    for (ChildTabWidget* window : m_windows) {
        if (!window->isHidden())
            continue;
        window->setGeometry(150, 120, 1024, 768);
        const QIcon icon = source->tabIcon(index);
        const QString data = source->tabBar()->tabData(index).toString();
        const QString text = source->tabText(index);
        const int at = window->addTab(source->widget(index), text);
        window->SetTabData(at, data);
        window->setTabIcon(at, icon);
        window->setCurrentIndex(0);
        // Comes after setGeometry, so the size stays 1024 by 768 and just the position follows the
        // drop.
        window->move(pos);
        window->show();
        window->UpdateTabLayout();
        return true;
    }
    return false;
}

// OpenInHidden does not tell which window it took, so the caller finds it by the position it was
// moved to. The first window is the fallback.
ChildTabWidget* CTearOffWindows::ShownAt(const QPoint& topLeft) const
{
    for (ChildTabWidget* window : m_windows)
        if (window->isVisible() && window->pos() == topLeft)
            return window;
    return m_windows[0];
}

void CTearOffWindows::DragOutOfMain(int index, const QPoint& pos)
{
    bool placed = false;
    for (ChildTabWidget* window : m_windows) {
        if (window->isVisible() && StripContains(window, pos)) {
            MoveToFront(&m_window, index, window);
            window->UpdateTabLayout();
            placed = true;
            break;
        }
    }
    if (!placed && OpenInHidden(&m_window, index, pos))
        ShownAt(pos)->setWindowState(Qt::WindowActive);
    m_window.RefreshTabBar();
}

void CTearOffWindows::DragOutOf(ChildTabWidget* source, int index, const QPoint& pos)
{
    // The main window's strip is tested first, so it wins where it overlaps a tear-off window.
    if (StripContains(&m_window, pos)) {
        MoveToFront(source, index, &m_window);
        m_window.RefreshTabBar();
        return;
    }
    for (ChildTabWidget* window : m_windows) {
        if (window->isVisible() && StripContains(window, pos)) {
            MoveToFront(source, index, window);
            window->UpdateTabLayout();
            return;
        }
    }
    OpenInHidden(source, index, pos);
}
