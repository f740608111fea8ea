#pragma once
// What the live-view handle needs of the main window: its send operation for logic messages and
// the relays through which the handle reaches the pages. The main window derives from this and
// hands itself to CMonitorHandle::SetPageLink; every relay it does not need stays empty.

#include <cstdint>

#include <QString>

#include "app/Inner_Msg_t.h"

struct ALARM_CONTEXT;

class CMonitorPageLink {
public:
    virtual ~CMonitorPageLink() = default;

    // Numbers and keeps a request for its reply, then posts the message to the logic router.
    virtual int SendLogicMsg(Inner_Msg_t* msg) = 0;

    // Window kind codes: 0 live, 1 alarm pop-up, 2 playback, 4 configuration preview, 5 e-map.
    virtual void EmitResetWnd(int32_t /*wnd*/, int32_t /*kindCode*/) {}
    virtual void EmitEnableRefreshWnd(int32_t /*wnd*/, bool /*noVideo*/, int32_t /*kindCode*/) {}
    virtual void EmitSetWndMessage(int32_t /*wnd*/, int32_t /*kindCode*/, const QString& /*text*/) {}
    virtual void EmitSetWndTitle(int32_t /*wnd*/, int32_t /*kindCode*/, const QString& /*title*/) {}
    virtual void EmitSetActiveWnd(int32_t /*wndKey*/) {}
    virtual void EmitSetFunctionParam(int32_t /*wndKey*/, int32_t /*function*/) {}
    virtual void EmitChangeShowWnd(int32_t /*count*/) {}
    virtual void EmitSetChannelImage(uint32_t /*devId*/, int32_t /*channel*/, int32_t /*state*/, bool /*single*/,
                                     bool /*alarm*/) {}
    virtual void EmitSetDevImage(uint32_t /*devId*/, int32_t /*state*/, bool /*single*/) {}
    virtual void EmitCreateDevChannelItem(void* /*treeItem*/, uint32_t /*devId*/, int32_t /*channels*/,
                                          int32_t /*alarmOutputs*/, bool /*single*/) {}
    virtual void EmitLoginDevice(uint32_t /*devId*/) {}
    virtual void EmitLogoutDevice(uint32_t /*devId*/, int32_t /*orgId*/) {}
    virtual void EmitStartReconnectTimer() {}
    virtual void EmitShowTipMessage(const QString& /*text*/, bool /*show*/, int32_t /*type*/) {}
    virtual void EmitOnLogicMsgNotify(const Inner_Msg_t& /*msg*/) {}
    virtual void InsertOperateLog(const Inner_Msg_t& /*msg*/) {}
    // The alarm video pop-up: whether the window holds one, showing it, and a linked alarm that began.
    virtual bool HasAlarmVideoDlg() const { return false; }
    virtual void EmitShowAlarmVideoDlg() {}
    // The context's configuration is valid only during the call.
    virtual void OnAlarmVideo(const ALARM_CONTEXT& /*context*/) {}
    // The e-map viewer: whether the window holds one, showing it, an alarm's start or end on its
    // hot spot (type 1 video channel, 0 alarm input) and a device's logout.
    virtual bool HasEMapDlg() const { return false; }
    virtual void EmitShowEmap() {}
    virtual void PostEmapAlarm(uint32_t /*devId*/, int32_t /*channel*/, int32_t /*type*/, int32_t /*status*/) {}
    virtual void PostEmapDeviceStatus(uint32_t /*devId*/) {}
};
