/*
 * Keeps a weak pointer to one map viewer that its parent window owns, so once the window has
 * deleted it, Show and both Post calls do nothing.
 */
#include "mainwindow/CMainWindowEMapLink.h"

#include <QPointer>

#include "CEMapDlg.h"

namespace {

QPointer<CEMapDlg> g_viewer;

}  // namespace

void CMainWindowEMapLink::Install(QWidget* window)
{
    auto* viewer = new CEMapDlg(window);
    g_viewer = viewer;
    // The window arrives as a plain QWidget, so signals are matched by name at run time: a renamed
    // signal or a changed argument list still compiles, but the connection fails.
    QObject::connect(window, SIGNAL(sig_DelDevice(long, long)), viewer, SLOT(slot_DelDevice(long, long)));
    QObject::connect(window, SIGNAL(sig_DelGroupOrg(long)), viewer, SLOT(slot_DelGroupOrg(long)));
}

CEMapDlg* CMainWindowEMapLink::Viewer()
{
    return g_viewer;
}

void CMainWindowEMapLink::Show()
{
    if (CEMapDlg* viewer = g_viewer.data())
        viewer->show();
}

void CMainWindowEMapLink::PostAlarm(uint32_t devId, int channel, int type, int status)
{
    // Made and deleted on the GUI thread while the pump runs only between the two; the signal queues.
    if (CEMapDlg* viewer = g_viewer.data())
        viewer->PostAlarm(devId, channel, type, status);
}

void CMainWindowEMapLink::PostDeviceStatus(uint32_t devId)
{
    if (CEMapDlg* viewer = g_viewer.data())
        viewer->PostDeviceStatus(devId);
}
