/*
 * Most calls pass straight through to the window, the tour link or the configuration bridge.
 * Channel names are the exception, because they need a dialog that lives here: EditChannelNames
 * builds it on first use, and MakeChannelNameDialog wires it to the bridge's two signals. A read's
 * names or its error code reach the dialog through those signals, and EditChannelNames then
 * reports a failed read.
 */
#include "mainwindow/CMainWindowLiveHost.h"

#include "mainwindow/CConfigureHandle.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CMainWindowTourLink.h"
#include "mainwindow/FatherTabWidget.h"
#include "app/CInitLanguage.h"
#include "pages/devconfig/CChannelNameWidget.h"
#include "store/COrgDataStore.h"
#include "widgets/CInformation.h"


CMainWindowLiveHost::CMainWindowLiveHost(FatherTabWidget& window) : m_window(window) {}

// Defined here rather than in the header, because deleting the dialog through unique_ptr needs the
// full CChannelNameWidget type, which the header only declares.
CMainWindowLiveHost::~CMainWindowLiveHost() = default;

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

void CMainWindowLiveHost::ShowRemoteConfigure(DEVICE_INFO* device)
{
    m_window.slot_ShowRemoteConfigure(device);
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

void CMainWindowLiveHost::RefreshLocalDeviceTable()
{
    // The page is called by method name, so this code needs no page type; the name must stay an
    // invokable method or slot there, or the call fails at run time. Without a page nothing is
    // refreshed.
    if (QWidget* page = CGuiCenter::GetInstance()->GetDevicesWidget())
        QMetaObject::invokeMethod(page, "updateLocalTableWidgetinfo");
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

void CMainWindowLiveHost::GetDevConfig(int devId)
{
    // The menus' read for vendor 12: command, channel and buffers all 0.
    CConfigureHandle::GetInstance()->GetDevConfig(devId, 0, 0, 0, nullptr, 0);
}

void CMainWindowLiveHost::GetChannelName(int devId)
{
    CConfigureHandle::GetInstance()->GetChannelName(devId);
}

void CMainWindowLiveHost::IoControl(int devId, int output, int ioType, bool on)
{
    CConfigureHandle::GetInstance()->IoControl(devId, output, ioType, on);
}

void CMainWindowLiveHost::MakeChannelNameDialog()
{
    m_channelNames = std::make_unique<CChannelNameWidget>(nullptr);
    CChannelNameWidget* dialog = m_channelNames.get();
    CConfigureHandle* bridge = CConfigureHandle::GetInstance();
    // The names read from the device are in the data store when the bridge reports them.
    QObject::connect(bridge, &CConfigureHandle::sig_RefreshChannelName, dialog, [dialog](long devId) {
        // The name record is made on the heap for this one call and passed by reference. If the
        // store returns anything but 0, the dialog is not told.
        auto names = std::make_unique<VG_CHANNELNAME_CFG>();
        if (COrgDataStore::GetInstance()->GetChannelNames(int(devId), *names) == 0)
            dialog->onGetChannelName(*names, 0);
    });
    // Passes on the result code with an empty record, as no names come with this signal. The
    // dialog is the context object of both connections, so they end when it is deleted.
    QObject::connect(bridge, &CConfigureHandle::sig_GetChannelNameResult, dialog, [dialog](long, int result) {
        auto empty = std::make_unique<VG_CHANNELNAME_CFG>();
        dialog->onGetChannelName(*empty, result);
    });
}

void CMainWindowLiveHost::EditChannelNames(int devId, int channelCount)
{
    if (!m_channelNames)
        MakeChannelNameDialog();
    m_channelNames->show();
    // LastReadOk is asked only when Exec returned true; either one being false brings up the same
    // message, with the dialog as its parent.
    if (!m_channelNames->Exec(devId, channelCount) || !m_channelNames->LastReadOk()) {
        CInformation box(m_channelNames.get());
        box.SetText(CInitLanguage::GetInstance()->GetString("Config.tip.Get param error!"));
        box.exec();
    }
}
