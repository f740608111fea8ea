#include "mainwindow/CMainWindowLiveHost.h"

#include "mainwindow/CMainWindowTourLink.h"
#include "mainwindow/FatherTabWidget.h"

void CMainWindowLiveHost::SendLogicMsg(Inner_Msg_t& msg)
{
    m_window.SendLogicMsg(msg);
}

void CMainWindowLiveHost::EmitSetActiveWnd(int windowKey)
{
    m_window.EmitSetActiveWnd(windowKey);
}

void CMainWindowLiveHost::ShowEmap()
{
    m_window.EmitShowEmap();
}

int CMainWindowLiveHost::AddGroupOrg(ORG_INFO& org)
{
    return m_window.AddGroupOrg(&org);
}

int CMainWindowLiveHost::EditGroupOrg(ORG_INFO& org)
{
    return m_window.EditGroupOrg(org);
}

void CMainWindowLiveHost::DelGroupOrg(ORG_INFO org)
{
    m_window.DelGroupOrg(org);
}

void CMainWindowLiveHost::EmitDropDevice(long devId, long orgId)
{
    m_window.EmitDropDevice(devId, orgId);
}

void CMainWindowLiveHost::EmitDropGroup(long childId, long fatherId)
{
    m_window.EmitDropGroup(childId, fatherId);
}

void CMainWindowLiveHost::EmitFreshRtMonitor(int window)
{
    m_window.EmitFreshRtMonitor(window);
}

void CMainWindowLiveHost::StartTour(XMLPlan* plan)
{
    CMainWindowTourLink::StartTour(plan);
}

void CMainWindowLiveHost::StopTour()
{
    CMainWindowTourLink::StopTour();
}
