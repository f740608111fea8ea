/*
 * Carries out the live view's requests, mostly by passing them straight to one monitor handle with
 * device ids and channels converted to unsigned. Stopping all sound goes to the decode channels
 * instead. Reopening a window and digital zoom fill a message from the window's record and send it
 * through SendLogicMsg.
 */
#include "CLiveViewHandleHost.h"

#include "app/CPlayWndInfo.h"
#include "logic/CDecodeChannel.h"
#include "logic/CMonitorHandle.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"

// Looked up on each call and not stored, so the process's own handle is fetched only when a
// request needs it and none was given to the constructor.
CMonitorHandle* CLiveViewHandleHost::Handle() const
{
    return m_handle ? m_handle : CMonitorHandle::GetInstance();
}

void CLiveViewHandleHost::LoginDevice(int devId)
{
    // The cast does not check the sign: an id of -1 would arrive as 4294967295. The same holds for
    // the other casts in this class.
    Handle()->LoginDevice(uint32_t(devId));
}

void CLiveViewHandleHost::LogoutDevice(int devId)
{
    Handle()->LogoutDevice(uint32_t(devId));
}

void CLiveViewHandleHost::NotifyAddDevice(int devId)
{
    Handle()->NotifyAddDevice(uint32_t(devId));
}

void CLiveViewHandleHost::RestartDevice(int devId)
{
    Handle()->RestartDevice(uint32_t(devId));
}

void CLiveViewHandleHost::OpenVideo(int devId, int channel, int stream, int windowKey, int windowKind, int autoStream)
{
    Handle()->OpenVideo(uint32_t(devId), uint32_t(channel), uint32_t(stream), windowKey, uint32_t(windowKind),
                        uint32_t(autoStream));
}

void CLiveViewHandleHost::CloseChannelVideo(int devId, int channel)
{
    Handle()->CloseChannelVideo(uint32_t(devId), uint32_t(channel));
}

void CLiveViewHandleHost::StartTalk(int devId, int audioFormat, int talkKind, int channel)
{
    Handle()->StartTalk(uint32_t(devId), audioFormat, talkKind, channel);
}

void CLiveViewHandleHost::StopTalk(int devId, int channel)
{
    Handle()->StopTalk(uint32_t(devId), channel);
}

// A static call that involves no handle and names no window.
void CLiveViewHandleHost::StopAllSound() { CDecodeChannel::StopAllSound(); }

void CLiveViewHandleHost::OpenSound(CPlayWndInfo* wnd)
{
    Handle()->OpenSound(wnd);
}

void CLiveViewHandleHost::GetVolume(CPlayWndInfo* wnd)
{
    Handle()->GetVolume(wnd);
}

void CLiveViewHandleHost::SwitchStreamType(int windowKey)
{
    Handle()->SwitchStreamType(windowKey);
}

void CLiveViewHandleHost::StartHandleRecord(CPlayWndInfo* wnd)
{
    Handle()->StartHandleRecord(wnd);
}

// The record must not be null, as it is read without a test.
void CLiveViewHandleHost::ReopenWindow(CPlayWndInfo* wnd, int windowKey)
{
    // The same words as the handle's own open, filled from what the window showed.
    Inner_Msg_t open;
    // Fills the message from the record first; the fields set below come after it so that their
    // values are the ones sent.
    FillWndNotify(open, MSG_OPEN_VIDEO, *wnd);
    open.value2 = windowKey;
    open.value3 = wnd->autoSwitch;
    open.addr2 = wnd->nativeWnd;
    open.param3 = wnd->wndKind;
    SendLogicMsg(open);
}

// The third argument, reopen in the interface, is ignored here, so its value makes no difference
// to the close.
void CLiveViewHandleHost::CloseVideo(int windowKey, int windowKind, int)
{
    Handle()->CloseVideo(windowKey, uint32_t(windowKind));
}

int CLiveViewHandleHost::SwitchHandleRecord(int windowKey)
{
    return Handle()->SwitchHandleRecord(windowKey);
}

void CLiveViewHandleHost::CloseSound(CPlayWndInfo* wnd)
{
    Handle()->CloseSound(wnd);
}

void CLiveViewHandleHost::CapturePicture(int windowKey, const QString& path, int format)
{
    // The UTF-8 bytes belong to a temporary that lives only until this call returns, so the
    // pointer must not be kept beyond it.
    Handle()->CapturePicture(windowKey, path.toUtf8().constData(), format);
}

void CLiveViewHandleHost::StartReplay(int devId, int channel, int windowKey)
{
    Handle()->StartReplay(uint32_t(devId), uint32_t(channel), windowKey);
}

void CLiveViewHandleHost::StopReplay(int devId, int channel)
{
    Handle()->StopReplay(uint32_t(devId), uint32_t(channel));
}

// Turns zoom on or off for one window; start and end are the two points given by the caller, sent
// along with the window size.
void CLiveViewHandleHost::DigitalZoom(CPlayWndInfo* wnd, bool on, QPoint start, QPoint end, QSize wndSize)
{
    Inner_Msg_t zoom;
    FillWndNotify(zoom, MSG_DIGITAL_ZOOM, *wnd);
    // Combines page and window index into one number: page 2, index 5 gives 2005. Indexes must
    // stay below 1000 to remain distinct between pages.
    zoom.value2 = wnd->page * 1000 + wnd->wndIndex;
    zoom.addr2 = wnd->nativeWnd;
    zoom.param3 = on ? 1 : 0;
    SetMsgPoint(zoom.text1, start);
    SetMsgPoint(zoom.text2, end);
    // The size travels as a point because the text fields are filled by SetMsgPoint: 640 by 480
    // becomes the point 640, 480.
    SetMsgPoint(zoom.text3, QPoint(wndSize.width(), wndSize.height()));
    SendLogicMsg(zoom);
}

void CLiveViewHandleHost::SetVideoColor(int brightness, int contrast, int saturation, int hue)
{
    Handle()->SetVideoColor(brightness, contrast, saturation, hue);
}

void CLiveViewHandleHost::GetVideoColor(CPlayWndInfo* wnd)
{
    Handle()->GetVideoColor(wnd);
}

void CLiveViewHandleHost::PtzControl(int page, int command, int stop, int speed)
{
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
    Handle()->SetVolume(wnd, volume);
}

void CLiveViewHandleHost::SendMouseClick(int windowKey, int type, int downUp, QPoint point, int width, int height)
{
    Handle()->SendMouseClick(windowKey, type, downUp, point, width, height);
}
