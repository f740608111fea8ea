#include "mainwindow/CMainWindowAlarmLink.h"

#include <QPointer>

#include <climits>

#include "CAlarmHandle.h"
#include "CAlarmVideoDlg.h"
#include "mainwindow/CConfigureHandle.h"
#include "CEventWidget.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"

namespace {

QPointer<CAlarmVideoDlg> g_videoDlg;

}  // namespace

void CMainWindowAlarmLink::Install(QWidget* window)
{
    CPageHandlers::Get().alarmPost = [](const Inner_Msg_t& msg) { CAlarmHandle::GetInstance()->PostMsg(msg); };
    // The list gathers events from the start; the registry outlives a window, so the page may be
    // an earlier window's, or gone with that window's tab.
    if (auto* events = qobject_cast<CEventWidget*>(CGuiCenter::GetInstance()->GetEventWidget()))
        events->Follow(window);
    auto* dlg = new CAlarmVideoDlg(window);
    g_videoDlg = dlg;
    QObject::connect(window, SIGNAL(sig_showAlarmVideoDlg(bool)), dlg, SLOT(slot_ShowDialog(bool)));
    QObject::connect(window, SIGNAL(sig_resetAlarmWnd(int)), dlg, SLOT(slot_resetWnd(int)));
    QObject::connect(window, SIGNAL(sig_SetWndMessage(int, int, QString)), dlg, SLOT(slot_SetMessage(int, int, QString)));
    QObject::connect(window, SIGNAL(sig_SetWndTitle(int, int, QString)), dlg, SLOT(slot_SetWindTitle(int, int, QString)));
    // A policy naming a decoder shows its channel on the video wall; the answer comes back to the pop-up.
    CConfigureHandle* configure = CConfigureHandle::GetInstance();
    QObject::connect(dlg, &CAlarmVideoDlg::sig_LinkWall, configure,
                     [configure](int devId, int channel, int decoder, int decoderChannel) {
                         configure->LinkWall(devId, channel, decoder, decoderChannel);
                     });
    QObject::connect(configure, &CConfigureHandle::linkWallResponse, dlg, &CAlarmVideoDlg::onLinkWallResponse);
}

void CMainWindowAlarmLink::Uninstall()
{
    CPageHandlers::Get().alarmPost = nullptr;
    CAlarmHandle::GetInstance()->Stop(ULONG_MAX);
    CAlarmHandle::ReleaseInstance();
    if (g_videoDlg)
        g_videoDlg->StopTimer();
}

CAlarmVideoDlg* CMainWindowAlarmLink::VideoDlg()
{
    return g_videoDlg;
}

void CMainWindowAlarmLink::OnAlarmVideo(const ALARM_CONTEXT& context)
{
    // Built and deleted on the GUI thread while the pump runs only between the two.
    if (CAlarmVideoDlg* dlg = g_videoDlg.data())
        dlg->OnAlarm(context);
}
