/*
 * Opens pages by kind, with the global context's TabOpened flag as the link between search and
 * insertion. OpenInto clears the flag, emits a search signal and reads the flag right after, so
 * the search has to run within the emit. BringForwardNamed and FindLiveViewPages do the searching
 * and set the flag when a page came forward. Only when it is still clear is a page fetched and
 * inserted.
 */
#include "mainwindow/CPageOpener.h"

#include <QMap>
#include <QTabBar>

#include "app/CGlobalContext.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CTearOffWindows.h"
#include "mainwindow/ChildTabWidget.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/devconfig/CDeviceConfig.h"
#include "pages/devconfig/CSubRemoteCfg.h"

bool CPageOpener::Allowed(int kind)
{
    // The launcher hides the tiles a user may not open; every other way in is checked here.
    static const QMap<int, int> rightsBits = {
        {TAB_LIVEVIEW, 0x8000}, {TAB_EVENT, 0x2000}, {TAB_PLAYBACK, 0x4000}, {TAB_EMAP, 0x0001},
        {TAB_LOG, 0x0100}, {TAB_DEVICECFG, 0x0040}, {TAB_USER, 0x0004}, {TAB_DEVICES, 0x0080},
        {TAB_TOURTASK, 0x0010}, {TAB_EVENTCFG, 0x0020}, {TAB_RECORDPLAN, 0x0008}, {TAB_SYSTEMCFG, 0x0002}};
    // A kind missing from the table is refused, whatever the user's rights.
    const auto bit = rightsBits.constFind(kind);
    return bit != rightsBits.constEnd() && (CGlobalContext::GetInstance()->MenuRights & *bit) != 0;
}

void CPageOpener::OpenFromHost(int kind)
{
    if (Allowed(kind))
        Open(static_cast<tab_type>(kind), 0);
}

bool CPageOpener::OpenInto(QTabWidget* target, int kind, int index)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->TabOpened = false;
    if (kind == TAB_LIVEVIEW) {
        emit m_window.sig_previewown(CPageNames::LiveViewPrefix());
    } else if (kind == TAB_SYSTEMCFG) {
        // The settings are a dialog of their own, not a tab.
        if (Allowed(kind))
            CGuiCenter::RunSystemConfig();
        return false;
    } else if (CPageNames::IsPageKind(kind) && kind != TAB_NEWTAB) {
        emit m_window.sig_tabown(CPageNames::PageName(kind));
    } else {
        return false;
    }
    // The rights are asked after the search: a page that is already open comes forward in any
    // case, and they decide only about inserting a new one.
    if (context->TabOpened || !Allowed(kind))
        return false;
    QWidget* page = nullptr;
    QString name;
    if (kind == TAB_LIVEVIEW) {
        const int screen = context->GetFreeScreenIndex();
        page = CGuiCenter::GetInstance()->GetLiveViewWidget(screen, target);
        name = CPageNames::PageName(TAB_LIVEVIEW, screen);
    } else {
        page = CGuiCenter::GetInstance()->GetPage(kind);
        name = CPageNames::PageName(kind);
    }
    if (!page)
        return false;
    CPageNames::InsertPage(target, qMax(0, index), page, name);
    return true;
}

void CPageOpener::Open(tab_type kind, int type)
{
    const int current = m_window.currentIndex();
    const bool inserted = OpenInto(&m_window, kind, current);
    if (!CGlobalContext::GetInstance()->TabOpened) {
        // The new page took the launcher's index and pushed it one to the right: with current 2,
        // the page is at 2 and the launcher at 3, which is removed. When the search found the
        // page, this block is skipped so that the page brought forward stays current.
        if (inserted && type == 0 && current >= 0)
            m_window.removeTab(current + 1);
        m_window.setCurrentIndex(qMax(0, current));
    }
    m_window.RecountTabs();
    m_window.RefreshTabBar();
}

void CPageOpener::OpenDeviceConfig(long devId)
{
    Open(TAB_DEVICECFG, 1);
    // Open may have refused the page, so the existing one is asked for and null ends the call.
    auto* page = qobject_cast<CDeviceConfig*>(CGuiCenter::GetInstance()->ExistingPage(TAB_DEVICECFG));
    if (!page)
        return;
    page->SelectDevice(devId);
    page->Host()->ShowConfigWindow(true);
}

bool CPageOpener::BringForward(QTabWidget* window, int index)
{
    // A tab beyond the visible count is moved to the front: with five visible, index 4 stays in
    // place and index 5 moves to 0.
    if (index + 1 <= m_window.VisibleTabCount()) {
        window->setCurrentIndex(index);
    } else {
        window->tabBar()->moveTab(index, 0);
        window->setCurrentIndex(0);
    }
    if (window == &m_window && (m_window.windowState() & Qt::WindowActive))
        return true;
    window->setWindowState(Qt::WindowActive);
    window->activateWindow();
    return true;
}

void CPageOpener::BringForwardNamed(const QString& name)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->TabOpened)
        return;
    int found = CPageNames::FindTab(&m_window, name);
    if (found >= 0) {
        context->TabOpened = BringForward(&m_window, found);
        return;
    }
    if (ChildTabWidget* window = m_tearOffs.FindShown(name, found))
        context->TabOpened = BringForward(window, found);
}

// Records each page's state in ScreenInUse: with pages 1 and 3 open it holds true, false, true,
// false. As long as one is free, nothing comes forward and OpenInto goes on to insert a page.
void CPageOpener::FindLiveViewPages(const QString& prefix)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    bool allOpen = true;
    for (int page = 0; page < CPageNames::kLiveViewPages; ++page) {
        const QString pageName = prefix + " " + QString::number(page + 1);
        const bool open = CPageNames::FindTab(&m_window, pageName) >= 0 || m_tearOffs.LeadingShownHold(pageName);
        context->ScreenInUse[page] = open;
        allOpen = allOpen && open;
    }
    if (!allOpen)
        return;
    // BringForwardNamed returns at once while the flag is set, so it is cleared first.
    context->TabOpened = false;
    BringForwardNamed(prefix + " 1");
}
