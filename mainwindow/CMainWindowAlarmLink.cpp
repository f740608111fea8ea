#include "mainwindow/CMainWindowAlarmLink.h"

#include <climits>

#include "CAlarmHandle.h"
#include "CEventWidget.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CPageHandlers.h"
#include "mainwindow/tab_type.h"

void CMainWindowAlarmLink::Install(QObject* window)
{
    CPageHandlers::Get().alarmPost = [](const Inner_Msg_t& msg) { CAlarmHandle::GetInstance()->PostMsg(msg); };
    // The registry outlives a window: a page made for an earlier one follows this one too.
    if (auto* events = qobject_cast<CEventWidget*>(CGuiCenter::GetInstance()->ExistingPage(TAB_EVENT)))
        events->Follow(window);
}

void CMainWindowAlarmLink::Uninstall()
{
    CPageHandlers::Get().alarmPost = nullptr;
    CAlarmHandle::GetInstance()->Stop(ULONG_MAX);
    CAlarmHandle::ReleaseInstance();
}
