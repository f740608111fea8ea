/*
 * Hands the device configuration page's calls on without changing them: messages go to the window
 * given at construction, reads and writes to the CConfigureHandle singleton, whose result codes
 * come back as they are. One host exists at a time, owned here, while CDeviceConfigHost holds only
 * a bare pointer to it.
 */
#include "mainwindow/CMainWindowDevConfigHost.h"

#include <memory>

#include "mainwindow/CConfigureHandle.h"
#include "mainwindow/FatherTabWidget.h"

namespace {

// The host of the window last installed.
std::unique_ptr<CMainWindowDevConfigHost> g_host;

}  // namespace

void CMainWindowDevConfigHost::Install(FatherTabWidget& window)
{
    // Assigning the new host deletes the one from an earlier Install, so a pointer to that one is
    // good only up to here. The host keeps a reference to the window, which must outlive its use.
    g_host = std::make_unique<CMainWindowDevConfigHost>(window);
    CDeviceConfigHost::Set(g_host.get());
}

void CMainWindowDevConfigHost::Withdraw()
{
    // Kept until the next window's Install: a configuration callback on another thread may still hold it.
    CDeviceConfigHost::Set(nullptr);
}

QObject* CMainWindowDevConfigHost::Window()
{
    return &m_window;
}

void CMainWindowDevConfigHost::SendLogicMsg(Inner_Msg_t& msg)
{
    m_window.SendLogicMsg(msg);
}

uint32_t CMainWindowDevConfigHost::GetDevConfig(long devId, int channel, int command, uint64_t input, void* buffer,
                                                int extra)
{
    return CConfigureHandle::GetInstance()->GetDevConfig(devId, channel, command, input, buffer, extra);
}

uint32_t CMainWindowDevConfigHost::SetDevConfig(long devId, int channel, int command, void* record, int extra)
{
    return CConfigureHandle::GetInstance()->SetDevConfig(devId, channel, command, record, extra);
}

void CMainWindowDevConfigHost::GetChannelName(long devId)
{
    CConfigureHandle::GetInstance()->GetChannelName(devId);
}

void CMainWindowDevConfigHost::SetChannelName(long devId, const VG_CHANNELNAME_CFG* names)
{
    CConfigureHandle::GetInstance()->SetChannelName(devId, names);
}
