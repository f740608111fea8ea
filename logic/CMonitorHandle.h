#pragma once
// The page-side front of live video: the pages call it to open and close live video, log devices
// in and out, record, capture, steer PTZ and talk; it keeps the window records, fills the logic
// messages and sends them through the main window, and turns the replies and notifications that
// come back into window state and page updates. Requests come on the GUI thread, replies and
// notifications on the main window's pump; every method that reads or changes window records holds
// the context's window lock (CLiveWndGuard) while it runs, so no caller needs to.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include <QPoint>
#include <QString>

#include "app/Inner_Msg_t.h"

class CGlobalContext;
class CMonitorPageLink;
class CPlayWndInfo;
struct DEVICE_INFO;

class CMonitorHandle {
public:
    static CMonitorHandle* GetInstance();
    static void ReleaseInstance();

    // `context`: the window tables and settings (the program's own when null).
    explicit CMonitorHandle(CGlobalContext* context = nullptr);
    ~CMonitorHandle();
    CMonitorHandle(const CMonitorHandle&) = delete;
    CMonitorHandle& operator=(const CMonitorHandle&) = delete;

    // The main window; nothing is sent without one.
    void SetPageLink(CMonitorPageLink* link) { m_link = link; }

    void ChangeShowWnd(int32_t count);
    int32_t SaveContext(const Inner_Msg_t* msg);
    int32_t TakeSavedContext(int32_t contextId, Inner_Msg_t* out);

    // Requests.
    void LoginDevice(uint32_t devId);
    void LogoutDevice(uint32_t devId);
    void LoginOutDevice(uint32_t devId, uint64_t loginHandle, uint32_t vendorId);
    void RestartDevice(uint32_t devId);
    void OpenVideo(uint32_t devId, uint32_t channel, uint32_t streamType, int32_t wndKey, uint32_t wndKind,
                   uint32_t autoSwitch);
    void CloseVideo(int32_t wndKey, uint32_t wndKind);
    void CloseChannelVideo(uint32_t devId, uint32_t channel);
    bool CloseDevVideo(uint32_t devId, bool logoutAfter);
    void StartReplay(uint32_t devId, uint32_t channel, int32_t wndKey);
    void StopReplay(uint32_t devId, uint32_t channel);
    void PauseReplay(uint32_t devId, uint32_t channel, bool pause);
    void SeekReplay(uint32_t devId, uint32_t channel, uint32_t position);
    void StartTalk(uint32_t devId, int32_t mode, int32_t talkKind, int32_t channel);
    void StopTalk(uint32_t devId, int32_t channel);
    void NotifyDevLogout(uint32_t devId);
    int32_t SwitchHandleRecord(int32_t wndKey);
    void StartHandleRecord(CPlayWndInfo* wnd);
    void StopHandleRecord(CPlayWndInfo* wnd);
    bool CapturePicture(int32_t wndKey, const char* utf8Path, int32_t pictureFormat);
    bool OpenSound(CPlayWndInfo* wnd);
    bool CloseSound(CPlayWndInfo* wnd);
    bool SetVideoColor(int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue);
    bool GetVideoColor(CPlayWndInfo* wnd);
    bool SetVolume(CPlayWndInfo* wnd, int32_t volume);
    bool GetVolume(CPlayWndInfo* wnd);
    void PtzControl(int32_t page, int32_t command, int32_t stopFlag, int32_t speed);
    void NotifyAddDevice(uint32_t devId);
    void NotifyDelDevice(uint32_t devId);
    void NotifyModifyDevice(uint32_t devId);
    void RefreshDevStatus(bool flag);
    void SwitchStreamType(int32_t wndKey);
    void SendMouseClick(int32_t wndKey, int32_t eventType, int32_t downUp, QPoint point, int32_t wndWidth,
                        int32_t wndHeight);

    // Replies and notifications, from the main window's message pump.
    int32_t OnLogicMsgAck(const Inner_Msg_t* request, const Inner_Msg_t* response);
    int32_t OnLogicMsgNotify(const Inner_Msg_t* msg);

    // The window record of a window kind and key (index for alarm and e-map windows); null outside the tables.
    CPlayWndInfo* FindWnd(int32_t wndKey, uint32_t wndKind) const;
    // Whether the window's cell has its native window (a live page makes them once it is on screen);
    // made now on the GUI thread.
    bool WndMade(int32_t wndKey, uint32_t wndKind) const;
    // The page's text of a window-state code.
    static QString OpenVideoErrorText(int32_t code);
    // The title of a window whose channel the logged-in account may not watch live.
    static QString NoPreviewRightText();
    static QString NoPlaybackRightText();

private:
    bool HasPreviewRight(uint32_t devId, int32_t channel) const;
    void Send(Inner_Msg_t& msg);
    void SendRequest(Inner_Msg_t& msg);
    void SendNotify(Inner_Msg_t& msg);
    void SendDeviceNotify(uint32_t msgId, uint32_t devId);
    void SendCloseRequest(const CPlayWndInfo& wnd, int32_t wndKey);
    // Calls `visit` for every live and alarm window record; live windows by key, alarm ones by index.
    template <typename Visit>
    void ForEachWnd(Visit visit);
    void SetTreeIconIdle(const DEVICE_INFO& device, int32_t channel);

    void OnCloseAck(const Inner_Msg_t& request);
    void OnCloseDevAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnSwapWndAck(const Inner_Msg_t& response);
    void OnRecordAck(const Inner_Msg_t& request);
    void OnReopenAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnLoginAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnTalkStartAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnTalkStopAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    int32_t OnNotifyDevStatus(const Inner_Msg_t& msg);
    int32_t OnNotifyWndState(const Inner_Msg_t& msg);
    int32_t OnNotifyStreamError(const Inner_Msg_t& msg);
    int32_t OnNotifyRefresh(const Inner_Msg_t& msg, bool noVideo);
    int32_t OnNotifyRecordState(const Inner_Msg_t& msg);
    int32_t OnNotifySnapshot(const Inner_Msg_t& msg);
    int32_t OnNotifyAlarmLink(const Inner_Msg_t& msg);
    // Windows that waited for the device to come back open its channel again.
    void ReopenWaitingWnds(uint32_t devId);
    void ResetChannelWnds(uint32_t devId, int32_t channel, const QString& text);

    CGlobalContext* m_context;
    CMonitorPageLink* m_link = nullptr;
    std::map<int32_t, Inner_Msg_t> m_contexts;
    std::mutex m_contextLock;
    std::atomic<uint32_t> m_contextCounter{0};
};
