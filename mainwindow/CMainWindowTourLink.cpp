/*
 * Hands the tour's calls on to two singletons: plan, start and stop go to the project command
 * handler's runner, the video window calls to the monitor handle. The link keeps no state of its
 * own, but Install passes its address to the handler.
 */
#include "mainwindow/CMainWindowTourLink.h"

#include "logic/CMonitorHandle.h"
#include "logic/CProjectCommandHandler.h"

void CMainWindowTourLink::Install(QObject* guiObject)
{
    CProjectCommandHandler::GetInstance()->SetLiveView(this, guiObject);
}

void CMainWindowTourLink::Uninstall(bool tourRunning)
{
    // Stopping needs the handler's runner, so it comes before the handler is released.
    if (tourRunning)
        CProjectCommandHandler::GetInstance()->Runner().Stop();
    CProjectCommandHandler::ReleaseInstance();
}

void CMainWindowTourLink::StartTour(XMLPlan* plan)
{
    CProcessMonitorProject& runner = CProjectCommandHandler::GetInstance()->Runner();
    runner.SetPlan(plan, true);
    runner.Start();
}

void CMainWindowTourLink::StopTour()
{
    CProjectCommandHandler::GetInstance()->Runner().Stop();
}

void CMainWindowTourLink::OpenVideo(uint32_t devId, uint32_t channel, uint32_t streamType, int32_t wndKey,
                                    uint32_t wndKind, uint32_t autoSwitch)
{
    CMonitorHandle::GetInstance()->OpenVideo(devId, channel, streamType, wndKey, wndKind, autoSwitch);
}

void CMainWindowTourLink::CloseVideo(int32_t wndKey, uint32_t wndKind)
{
    CMonitorHandle::GetInstance()->CloseVideo(wndKey, wndKind);
}

void CMainWindowTourLink::ChangeShowWnd(int32_t count)
{
    CMonitorHandle::GetInstance()->ChangeShowWnd(count);
}
