#pragma once
// What the live view asks of the main window and of the page-side handles behind it: sending logic
// messages, the live-view handle's requests, the configuration bridge and the main window's device
// and group services. The main window sets one for the process; the live view's widgets only call it.

#include <cstdint>

#include <QPoint>
#include <QSize>
#include <QString>

#include "store/OrgInfo.h"

struct DEVICE_INFO;
struct Inner_Msg_t;
class CPlayWndInfo;
class XMLPlan;

class CLiveViewHost {
public:
    virtual ~CLiveViewHost() = default;

    // Null until the main window has set one; widgets then send nothing.
    static void Set(CLiveViewHost* host);
    static CLiveViewHost* Get();

    // Zeroes `msg` and fills the words every notification about a window carries: its device, widget,
    // channel and stream. The caller adds the message's own words.
    static void FillWndNotify(Inner_Msg_t& msg, uint32_t msgId, const CPlayWndInfo& wnd);
    // A device's remote configuration: vendor 12 devices bring their own pages through the
    // configuration bridge, the others open the main window's.
    void OpenRemoteConfig(DEVICE_INFO* device);

    // Main window.
    virtual void SendLogicMsg(Inner_Msg_t& msg) = 0;
    // The channel-name dialog for a device; nothing where there is none.
    virtual void EditChannelNames(int devId, int channelCount) { (void)devId; (void)channelCount; }
    virtual void EmitSetActiveWnd(int windowKey) = 0;
    virtual void ShowEmap() = 0;
    virtual void ShowRemoteConfigure(DEVICE_INFO* device) = 0;
    virtual int AddGroupOrg(ORG_INFO& org) = 0;
    virtual int EditGroupOrg(ORG_INFO& org) = 0;
    virtual void DelGroupOrg(ORG_INFO org) = 0;
    virtual void EmitDropDevice(long devId, long orgId) = 0;
    virtual void EmitDropGroup(long childId, long fatherId) = 0;
    // The devices page refreshes its table of local devices.
    virtual void RefreshLocalDeviceTable() = 0;

    // Live-view handle.
    virtual void LoginDevice(int devId) = 0;
    virtual void LogoutDevice(int devId) = 0;
    // Puts the device into the login module's list, which logs it in and keeps it logged in.
    virtual void NotifyAddDevice(int devId) = 0;
    virtual void RestartDevice(int devId) = 0;
    virtual void OpenVideo(int devId, int channel, int stream, int windowKey, int windowKind, int autoStream) = 0;
    virtual void CloseChannelVideo(int devId, int channel) = 0;
    virtual void StartTalk(int devId, int audioFormat, int talkKind, int channel) = 0;
    virtual void StopTalk(int devId, int channel) = 0;
    virtual void StopAllSound() = 0;
    virtual void OpenSound(CPlayWndInfo* wnd) = 0;
    virtual void GetVolume(CPlayWndInfo* wnd) = 0;
    // The window's stream follows the layout: main stream when one window fills the grid.
    virtual void SwitchStreamType(int windowKey) = 0;
    // Notification 161 for a window whose record keeps what it showed (device, channel, stream, kind).
    virtual void ReopenWindow(CPlayWndInfo* wnd, int windowKey) = 0;
    virtual void StartHandleRecord(CPlayWndInfo* wnd) = 0;
    // Window operations of the live-view handle.
    virtual void CloseVideo(int windowKey, int windowKind, int reopen) = 0;
    // 0 switched; -1 the record folder is missing; -2 too little disk space.
    virtual int SwitchHandleRecord(int windowKey) = 0;
    virtual void CloseSound(CPlayWndInfo* wnd) = 0;
    virtual void CapturePicture(int windowKey, const QString& path, int format) = 0;
    virtual void StartReplay(int devId, int channel, int windowKey) = 0;
    virtual void StopReplay(int devId, int channel) = 0;
    virtual void PauseReplay(int devId, int channel, bool pause) = 0;
    virtual void SeekReplay(int devId, int channel, int position) = 0;
    // Volume of a window's sound (request 168).
    virtual void SetVolume(CPlayWndInfo* wnd, int volume) = 0;
    // A mouse event of remote control, the point in a cell of `width` x `height` (notification 276).
    virtual void SendMouseClick(int windowKey, int type, int downUp, QPoint point, int width, int height) = 0;
    // Notification 171: the digital zoom of a window on (with its rectangle, in the window's pixels of a
    // window of `wndSize`) or off.
    virtual void DigitalZoom(CPlayWndInfo* wnd, bool on, QPoint start, QPoint end, QSize wndSize) = 0;
    virtual void EmitFreshRtMonitor(int window) = 0;
    // The tour runner of page 0.
    virtual void StartTour(XMLPlan* plan) = 0;
    virtual void StopTour() = 0;
    virtual void SetVideoColor(int brightness, int contrast, int saturation, int hue) = 0;
    virtual void GetVideoColor(CPlayWndInfo* wnd) = 0;
    // One PTZ request for the active window of live screen `page`; speed 0 takes the screen's stored speed.
    virtual void PtzControl(int page, int command, int stop, int speed) = 0;

    // Configuration bridge.
    virtual void GetDevConfig(int devId) = 0;
    virtual void GetChannelName(int devId) = 0;
    virtual void IoControl(int devId, int output, int ioType, bool on) = 0;
};
