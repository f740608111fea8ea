/*
 * Keeps three things in step whenever a tab is added or removed: the tabs themselves, the shared
 * count of open tabs, and the number the bar can show. AddLauncher and Remove both finish with
 * Recount and Refresh. Remove may call AddLauncher, which by default also opens a live view.
 */
#include "mainwindow/CMainWindowTabs.h"

#include <QFile>

#include "app/CGlobalContext.h"
#include "mainwindow/CMainTitleBar.h"
#include "mainwindow/CNewtab.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CTearOffWindows.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"

void CMainWindowTabs::AddLauncher(bool withLiveView)
{
    auto* launcher = new CNewtab(&m_window);
    m_window.setCurrentIndex(
        CPageNames::InsertPage(&m_window, m_window.count(), launcher, CPageNames::PageName(TAB_NEWTAB)));
    Recount();
    Refresh();
    QObject::connect(launcher, SIGNAL(sig_TabOpen(tab_type)), &m_window, SLOT(slot_TabOpen(tab_type)));
    if (withLiveView)
        m_window.slot_TabOpen(TAB_LIVEVIEW, 1);
}

void CMainWindowTabs::Refresh()
{
    // With 100-pixel tabs, 750 pixels of room give a limit of 7, so 10 open tabs show 7 and 3 stay
    // hidden. Room for less than one tab still gives 1.
    m_limit = qMax(1, m_titleBar.TabRoom() / FatherTabBar::kTabWidth);
    m_visible = qMin(m_window.count(), m_limit);
    FatherTabBar* bar = m_window.Bar();
    bar->SetTabCount(m_visible);
    CGlobalContext* context = CGlobalContext::GetInstance();
    const bool onlyLauncher =
        m_window.count() == 1 && CPageNames::TabName(&m_window, 0) == CPageNames::PageName(TAB_NEWTAB);
    QFile sheet(context->QssPath + (onlyLauncher ? "/newtabsheet.qss" : "/mystylesheet.qss"));
    // The replace is literal, not a pattern: each ".*?" in the sheet becomes the resource path. If
    // the file can't be opened, the bar keeps its present style.
    if (sheet.open(QIODevice::ReadOnly))
        bar->setStyleSheet(QString::fromUtf8(sheet.readAll()).replace(".*?", context->ResourcePath));
    m_window.update();
}

void CMainWindowTabs::Recount()
{
    CGlobalContext::GetInstance()->OpenTabCount = m_window.count() + m_tearOffs.TabCount();
}

void CMainWindowTabs::Remove(int index)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (m_window.count() == 0) {
        if (context->OpenTabCount < FatherTabWidget::kMaxOpenTabs)
            AddLauncher();
        return;
    }
    // Taken before the removal: going from 2 tabs to 1 still does the resize pair, which leaves
    // the height as it was; going from 1 to 0 skips it.
    const bool several = m_window.count() >= 2;
    m_window.removeTab(index);
    if (several) {
        m_window.resize(m_window.width(), m_window.height() + 1);
        m_window.resize(m_window.width(), m_window.height() - 1);
    }
    // The count follows the tabs that are open, so the window is never left without a title bar.
    Recount();
    if (m_window.count() == 0 && context->OpenTabCount < FatherTabWidget::kMaxOpenTabs)
        AddLauncher();
    Refresh();
}
