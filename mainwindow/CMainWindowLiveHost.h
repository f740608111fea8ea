#pragma once
// The live view's host in the main window: the handle's calls go to the live-view handle, the rest to
// the main window's send operation, relays and group services, tours to the tour runner, the
// configuration calls to the configuration bridge.

#include <memory>

#include "pages/liveview/CLiveViewHandleHost.h"

class CChannelNameWidget;
class FatherTabWidget;

class CMainWindowLiveHost : public CLiveViewHandleHost {
public:
    explicit CMainWindowLiveHost(FatherTabWidget& window);
    ~CMainWindowLiveHost() override;

    void SendLogicMsg(Inner_Msg_t& msg) override;
    void EmitSetActiveWnd(int windowKey) override;
    void ShowEmap() override;
    void ShowRemoteConfigure(DEVICE_INFO* device) override;
    int AddGroupOrg(ORG_INFO& org) override;
    int EditGroupOrg(ORG_INFO& org) override;
    void DelGroupOrg(ORG_INFO org) override;
    void EmitDropDevice(long devId, long orgId) override;
    void EmitDropGroup(long childId, long fatherId) override;
    void RefreshLocalDeviceTable() override;
    void EmitFreshRtMonitor(int window) override;
    void StartTour(XMLPlan* plan) override;
    void StopTour() override;
    void GetDevConfig(int devId) override;
    void GetChannelName(int devId) override;
    void IoControl(int devId, int output, int ioType, bool on) override;
    void EditChannelNames(int devId, int channelCount) override;
    CChannelNameWidget* ChannelNameDialog() const { return m_channelNames.get(); }

private:
    void MakeChannelNameDialog();

    FatherTabWidget& m_window;
    // Made on first use, without a parent, and reused for every device.
    std::unique_ptr<CChannelNameWidget> m_channelNames;
};
