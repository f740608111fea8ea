#pragma once
// The live view's calls to the live-view handle and the decode channels, carried out by them. The main
// window derives from this, adds its own services (the pure ones left here) and sets itself as the
// process's CLiveViewHost.

#include "CLiveViewHost.h"

class CMonitorHandle;

class CLiveViewHandleHost : public CLiveViewHost {
public:
    // `handle`: the live-view handle to drive; the process's own when null.
    explicit CLiveViewHandleHost(CMonitorHandle* handle = nullptr) : m_handle(handle) {}

    void LoginDevice(int devId) override;
    void LogoutDevice(int devId) override;
    void NotifyAddDevice(int devId) override;
    void RestartDevice(int devId) override;
    void OpenVideo(int devId, int channel, int stream, int windowKey, int windowKind, int autoStream) override;
    void CloseChannelVideo(int devId, int channel) override;
    void StartTalk(int devId, int audioFormat, int talkKind, int channel) override;
    void StopTalk(int devId, int channel) override;
    void StopAllSound() override;
    void OpenSound(CPlayWndInfo* wnd) override;
    void GetVolume(CPlayWndInfo* wnd) override;
    void SwitchStreamType(int windowKey) override;
    void ReopenWindow(CPlayWndInfo* wnd, int windowKey) override;
    void StartHandleRecord(CPlayWndInfo* wnd) override;
    void CloseVideo(int windowKey, int windowKind, int reopen) override;
    int SwitchHandleRecord(int windowKey) override;
    void CloseSound(CPlayWndInfo* wnd) override;
    void CapturePicture(int windowKey, const QString& path, int format) override;
    void StartReplay(int devId, int channel, int windowKey) override;
    void StopReplay(int devId, int channel) override;
    void PauseReplay(int devId, int channel, bool pause) override;
    void SeekReplay(int devId, int channel, int position) override;
    void SetVolume(CPlayWndInfo* wnd, int volume) override;
    void SendMouseClick(int windowKey, int type, int downUp, QPoint point, int width, int height) override;
    void DigitalZoom(CPlayWndInfo* wnd, bool on, QPoint start, QPoint end, QSize wndSize) override;
    void SetVideoColor(int brightness, int contrast, int saturation, int hue) override;
    void GetVideoColor(CPlayWndInfo* wnd) override;
    void PtzControl(int page, int command, int stop, int speed) override;

private:
    CMonitorHandle* Handle() const;

    CMonitorHandle* m_handle;
};
