/*
 * Keeps one pointer per page kind and per live view screen and fills it on demand. The getters
 * look in the registry first and, if the slot is empty, emit sig_Creat, whose slot builds the page
 * on the registry's own thread. On that thread the slot runs inside the emit, so the page is there
 * when the getter looks again. From another thread the call is queued, and the getter can return
 * null until it has run.
 */
#include "mainwindow/CGuiCenter.h"

#include <QDebug>

#include "mainwindow/CPlaceholderPage.h"
#include "pages/alarms/CEventCfg.h"
#include "pages/alarms/CEventWidget.h"
#include "pages/devconfig/CDeviceConfig.h"
#include "pages/devices/CDevicesWidget.h"
#include "pages/emap/CEMapEditPage.h"
#include "pages/liveview/CLiveViewWidget.h"
#include "pages/logs/CLogWidget.h"
#include "pages/playback/CPlayBackWidget.h"
#include "pages/recordplan/CRecordPlanWidget.h"
#include "pages/tours/CTourTaskWidget.h"
#include "pages/users/CUsersWidget.h"
#include "pages/settings/CSystemConfig.h"
#include "widgets/tab_type.h"

CGuiCenter* CGuiCenter::GetInstance()
{
    // The first call comes from the main window's constructor on the GUI thread.
    static CGuiCenter* instance = new CGuiCenter;
    return instance;
}

// The event page is the one page built at once instead of on first request.
CGuiCenter::CGuiCenter()
{
    m_pages[TAB_EVENT] = Build(TAB_EVENT, 0);
    connect(this, SIGNAL(sig_Creat(int)), this, SLOT(slot_Creat(int)));
}

// Only a live view page gets the parent; the others are created without one and belong to nobody
// until they are put into a tab.
QWidget* CGuiCenter::Build(int kind, int screen, QWidget* parent) const
{
    if (kind == TAB_LIVEVIEW)
        return new CLiveViewWidget(screen, parent);
    if (kind == TAB_PLAYBACK)
        return new CPlayBackWidget(nullptr);
    if (kind == TAB_EVENT)
        return new CEventWidget(nullptr);
    if (kind == TAB_EVENTCFG)
        return new CEventCfg(nullptr);
    if (kind == TAB_DEVICES)
        return new CDevicesWidget(nullptr);
    if (kind == TAB_EMAP)
        return new CEMapEditPage(nullptr);
    if (kind == TAB_DEVICECFG)
        return new CDeviceConfig(nullptr);
    if (kind == TAB_RECORDPLAN)
        return new CRecordPlanWidget(nullptr);
    if (kind == TAB_TOURTASK)
        return new CTourTaskWidget(nullptr);
    if (kind == TAB_USER)
        return new CUsersWidget(nullptr);
    if (kind == TAB_LOG)
        return new CLogWidget(nullptr);
    // Pages that are not part of the client yet show their name.
    return new CPlaceholderPage(kind, CPageNames::PageName(kind, screen));
}

void CGuiCenter::RunSystemConfig()
{
    // A dialog of its own each time: what Cancel left behind is gone with it, and the next one reads
    // the settings afresh.
    CSystemConfig dialog(nullptr);
    dialog.setModal(true);
    dialog.resize(800, 600);
    dialog.exec();
}

// The cast yields null for a null page and for other page types, so AskBeforeExit may pass on a
// map page that was never built.
void CGuiCenter::AskBeforeClose(QWidget* page)
{
    if (auto* emap = qobject_cast<CEMapEditPage*>(page))
        emap->AskToSaveChanges();
}

void CGuiCenter::AskBeforeExit() const
{
    AskBeforeClose(ExistingPage(TAB_EMAP));
}

QWidget* CGuiCenter::ExistingPage(int kind, int screen) const
{
    if (kind == TAB_LIVEVIEW)
        return screen >= 0 && screen < CPageNames::kLiveViewPages ? m_live[screen] : nullptr;
    // The range check keeps the index inside m_pages: kind 16, the settings dialog, equals kSlots
    // and gives null. Live view has its own array and was handled above.
    if (kind < 0 || kind >= kSlots || !CPageNames::IsPageKind(kind) || kind == TAB_NEWTAB)
        return nullptr;
    return m_pages[kind];
}

QWidget* CGuiCenter::GetLiveViewWidget(int screen, QTabWidget* home)
{
    if (screen < 0 || screen >= CPageNames::kLiveViewPages)
        return nullptr;
    if (!m_live[screen]) {
        // The signal carries only the kind, so the screen and the target tabs reach slot_Creat
        // through these members.
        m_pendingScreen = screen;
        m_pendingHome = home;
        emit sig_Creat(TAB_LIVEVIEW);
        m_pendingHome = nullptr;
    }
    if (!m_live[screen])
        qDebug() << "error";
    return m_live[screen];
}

// A page deleted with its window reads as null here and is therefore built anew. Device
// configuration is the one kind whose absence is not logged.
QWidget* CGuiCenter::GetPage(int kind)
{
    if (kind == TAB_LIVEVIEW)
        return GetLiveViewWidget(0);
    if (!ExistingPage(kind) && CPageNames::IsPageKind(kind) && kind != TAB_NEWTAB)
        emit sig_Creat(kind);
    QWidget* page = ExistingPage(kind);
    if (!page && kind != TAB_DEVICECFG)
        qDebug() << "error";
    return page;
}

void CGuiCenter::slot_Creat(int kind)
{
    if (kind == TAB_LIVEVIEW) {
        // Checked again because the slot may run later than the request that asked for it.
        if (!m_live[m_pendingScreen])
            m_live[m_pendingScreen] = Build(kind, m_pendingScreen, CPageNames::PageArea(m_pendingHome));
        return;
    }
    // Asked twice from another thread before the first creation ran: still one page.
    if (kind > TAB_NEWTAB && kind < kSlots && CPageNames::IsPageKind(kind) && !m_pages[kind])
        m_pages[kind] = Build(kind, 0);
}
