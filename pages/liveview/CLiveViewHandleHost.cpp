#include "CLiveViewHandleHost.h"

#include <cstring>

#include "CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/CDecodeChannel.h"
#include "logic/CMonitorHandle.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"

CMonitorHandle* CLiveViewHandleHost::Handle() const
{
    return m_handle ? m_handle : CMonitorHandle::GetInstance();
}

void CLiveViewHandleHost::LoginDevice(int devId)
{
    CLiveWndGuard guard;
    Handle()->LoginDevice(uint32_t(devId));
}

void CLiveViewHandleHost::LogoutDevice(int devId)
{
    CLiveWndGuard guard;
    Handle()->LogoutDevice(uint32_t(devId));
}

void CLiveViewHandleHost::RestartDevice(int devId)
{
    CLiveWndGuard guard;
    Handle()->RestartDevice(uint32_t(devId));
}

void CLiveViewHandleHost::OpenVideo(int devId, int channel, int stream, int windowKey, int windowKind, int autoStream)
{
    CLiveWndGuard guard;
    Handle()->OpenVideo(uint32_t(devId), uint32_t(channel), uint32_t(stream), windowKey, uint32_t(windowKind),
                        uint32_t(autoStream));
}

void CLiveViewHandleHost::CloseChannelVideo(int devId, int channel)
{
    CLiveWndGuard guard;
    Handle()->CloseChannelVideo(uint32_t(devId), uint32_t(channel));
}

void CLiveViewHandleHost::StartTalk(int devId, int audioFormat, int talkKind, int channel)
{
    CLiveWndGuard guard;
    Handle()->StartTalk(uint32_t(devId), audioFormat, talkKind, channel);
}

void CLiveViewHandleHost::StopTalk(int devId, int channel)
{
    CLiveWndGuard guard;
    Handle()->StopTalk(uint32_t(devId), channel);
}

void CLiveViewHandleHost::StopAllSound() { CDecodeChannel::StopAllSound(); }

void CLiveViewHandleHost::OpenSound(CPlayWndInfo* wnd)
{
    CLiveWndGuard guard;
    Handle()->OpenSound(wnd);
}

void CLiveViewHandleHost::GetVolume(CPlayWndInfo* wnd)
{
    CLiveWndGuard guard;
    Handle()->GetVolume(wnd);
}

void CLiveViewHandleHost::SwitchStreamType(int windowKey)
{
    CLiveWndGuard guard;
    Handle()->SwitchStreamType(windowKey);
}

void CLiveViewHandleHost::StartHandleRecord(CPlayWndInfo* wnd)
{
    CLiveWndGuard guard;
    Handle()->StartHandleRecord(wnd);
}

void CLiveViewHandleHost::ReopenWindow(CPlayWndInfo* wnd, int windowKey)
{
    // The same words as the handle's own open, filled from what the window showed.
    CLiveWndGuard guard;
    Inner_Msg_t open;
    std::memset(&open, 0, sizeof(open));
    open.msgId = MSG_OPEN_VIDEO;
    open.msgKind = MsgKind_Notify;
    open.devId = wnd->devId;
    open.value2 = windowKey;
    open.value3 = wnd->autoSwitch;
    open.addr1 = reinterpret_cast<uint64_t>(wnd->wndWidget);
    open.addr2 = wnd->nativeWnd;
    open.param1 = wnd->channel;
    open.param2 = wnd->streamType;
    open.param3 = wnd->wndKind;
    SendLogicMsg(open);
}

void CLiveViewHandleHost::CloseVideo(int windowKey, int windowKind, int)
{
    CLiveWndGuard guard;
    Handle()->CloseVideo(windowKey, uint32_t(windowKind));
}

int CLiveViewHandleHost::SwitchHandleRecord(int windowKey)
{
    CLiveWndGuard guard;
    return Handle()->SwitchHandleRecord(windowKey);
}

void CLiveViewHandleHost::CloseSound(CPlayWndInfo* wnd)
{
    CLiveWndGuard guard;
    Handle()->CloseSound(wnd);
}

void CLiveViewHandleHost::CapturePicture(int windowKey, const QString& path, int format)
{
    CLiveWndGuard guard;
    Handle()->CapturePicture(windowKey, path.toUtf8().constData(), format);
}

void CLiveViewHandleHost::StartReplay(int devId, int channel, int windowKey)
{
    CLiveWndGuard guard;
    Handle()->StartReplay(uint32_t(devId), uint32_t(channel), windowKey);
}

void CLiveViewHandleHost::StopReplay(int devId, int channel)
{
    CLiveWndGuard guard;
    Handle()->StopReplay(uint32_t(devId), uint32_t(channel));
}

void CLiveViewHandleHost::DigitalZoom(CPlayWndInfo* wnd, bool on, QPoint start, QPoint end, QSize wndSize)
{
    CLiveWndGuard guard;
    Inner_Msg_t zoom;
    std::memset(&zoom, 0, sizeof(zoom));
    zoom.msgId = MSG_DIGITAL_ZOOM;
    zoom.msgKind = MsgKind_Notify;
    zoom.devId = wnd->devId;
    zoom.value2 = wnd->page * 1000 + wnd->wndIndex;
    zoom.addr1 = reinterpret_cast<uint64_t>(wnd->wndWidget);
    zoom.addr2 = wnd->nativeWnd;
    zoom.param1 = wnd->channel;
    zoom.param2 = wnd->streamType;
    zoom.param3 = on ? 1 : 0;
    SetMsgPoint(zoom.text1, start);
    SetMsgPoint(zoom.text2, end);
    SetMsgPoint(zoom.text3, QPoint(wndSize.width(), wndSize.height()));
    SendLogicMsg(zoom);
}

void CLiveViewHandleHost::SetVideoColor(int brightness, int contrast, int saturation, int hue)
{
    CLiveWndGuard guard;
    Handle()->SetVideoColor(brightness, contrast, saturation, hue);
}

void CLiveViewHandleHost::GetVideoColor(CPlayWndInfo* wnd)
{
    CLiveWndGuard guard;
    Handle()->GetVideoColor(wnd);
}

void CLiveViewHandleHost::PtzControl(int page, int command, int stop, int speed)
{
    CLiveWndGuard guard;
    Handle()->PtzControl(page, command, stop, speed);
}

void CLiveViewHandleHost::PauseReplay(int devId, int channel, bool pause)
{
    Handle()->PauseReplay(uint32_t(devId), uint32_t(channel), pause);
}

void CLiveViewHandleHost::SeekReplay(int devId, int channel, int position)
{
    Handle()->SeekReplay(uint32_t(devId), uint32_t(channel), uint32_t(position));
}

void CLiveViewHandleHost::SetVolume(CPlayWndInfo* wnd, int volume)
{
    CLiveWndGuard guard;
    Handle()->SetVolume(wnd, volume);
}

void CLiveViewHandleHost::SendMouseClick(int windowKey, int type, int downUp, QPoint point, int width, int height)
{
    CLiveWndGuard guard;
    Handle()->SendMouseClick(windowKey, type, downUp, point, width, height);
}
