#pragma once
// The main window's end of the device configuration page: requests go to the configuration bridge,
// messages through the window's pump.

#include "pages/devconfig/CDeviceConfigHost.h"

class FatherTabWidget;

class CMainWindowDevConfigHost : public CDeviceConfigHost {
public:
    // Sets the window's host for the page; Withdraw takes it away before the window's pages go.
    static void Install(FatherTabWidget& window);
    static void Withdraw();

    explicit CMainWindowDevConfigHost(FatherTabWidget& window) : m_window(window) {}

    QObject* Window() override;
    void SendLogicMsg(Inner_Msg_t& msg) override;
    uint32_t GetDevConfig(long devId, int channel, int command, uint64_t input, void* buffer, int extra) override;
    uint32_t SetDevConfig(long devId, int channel, int command, void* record, int extra) override;
    void GetChannelName(long devId) override;
    void SetChannelName(long devId, const VG_CHANNELNAME_CFG* names) override;

private:
    FatherTabWidget& m_window;
};
