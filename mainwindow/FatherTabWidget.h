#pragma once
// The client's one main window: a frameless tab widget with its own title bar, the page end of the
// logic-message loop (send, pump thread, dispatch to handles and signals), the launcher and page
// tabs, the 17 tear-off windows, exit, lock, user switch, help and about.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <atomic>
#include <memory>

#include "app/CMyThread.h"
#include "app/CInitLanguage.h"
#include "app/Inner_Msg_t.h"
#include "app/CHostMainWindow.h"
#include "logic/ICloudDeviceHost.h"
#include "logic/CMonitorPageLink.h"
#include "logic/LOGININFO.h"
#include "mainwindow/CTitleImages.h"
#include "mainwindow/IBackupClientHost.h"
#include "mainwindow/MyTabWidget.h"
#include "mainwindow/tab_type.h"
#include "store/DeviceConfigRecords.h"
#include "store/DeviceInfo.h"
#include "store/OrgInfo.h"

class CAction;
class CClient;
class CMainWindowPlaybackLink;
class CMainWindowTourLink;
class CMainWindowLiveHost;
class CMyLabel;
class CPlayWndInfo;
class ChildTabWidget;
class FatherTabBar;
class QTreeWidgetItem;
struct Inner_Envelope_t;

class FatherTabWidget : public MyTabWidget,
                        public CMonitorPageLink,
                        public CHostMainWindow,
                        public ICloudDeviceHost,
                        public IBackupClientHost {
    Q_OBJECT
public:
    static constexpr int kTearOffWindows = 17;
    static constexpr int kMaxOpenTabs = 18;
    static constexpr int kExitCode = 773;
    static constexpr int kDecodeChannels = 150;
    // Passes of the exit's stop-recording loop, one a second, before it gives up on a channel.
    static constexpr int kMaxRecordStopPasses = 10;

    explicit FatherTabWidget(QWidget* parent = nullptr);
    ~FatherTabWidget() override;
    static FatherTabWidget* Instance();

    // Logic-message loop.
    int SendLogicMsg(Inner_Msg_t& msg);
    int SendLogicMsg(Inner_Msg_t* msg) override { return SendLogicMsg(*msg); }
    static int LogicMsgCallback(Inner_Envelope_t* envelope, void* user);
    int OnLogicMsg(const Inner_Msg_t& msg);
    void InsertAlarmLog(Inner_Msg_t msg);
    void InsertOperateLog(const Inner_Msg_t& msg) override;
    void StopLogicMsgLoop();
    void StopAllLocalRecords();
    // Sends one stop-recording pass; the number of channels still recording.
    int LocalRecordStopPass();

    // Relays, run on the caller's thread.
    void EmitSetActiveWnd(int wnd) override { emit sig_setActiceWnd(wnd); }
    void EmitLoginDevice(uint32_t id) override { emit sig_LoginDevice(id); }
    void EmitLogoutDevice(long id, long orgId, int flags);
    void EmitLogoutDevice(uint32_t id, int32_t orgId) override { EmitLogoutDevice(id, orgId, 1); }
    void EmitStartReconnectTimer() override { emit sig_startReconnectTimer(); }
    void EmitSetWndMessage(int wnd, int kind, const QString& text) override { emit sig_SetWndMessage(wnd, kind, text); }
    void EmitSetWndTitle(int wnd, int kind, const QString& text) override { emit sig_SetWndTitle(wnd, kind, text); }
    void EmitOnLogicMsgNotify(const Inner_Msg_t& msg) override;
    void EmitSetFunctionParam(int a, int b) override { emit sig_SetFunctionParam(a, b); }
    void EmitCreateDevChannelItem(void* item, uint32_t id, int32_t a, int32_t b, bool flag) override;
    void EmitSetDevImage(uint32_t id, int32_t a, bool flag) override { emit sig_SetDevImage(id, a, flag); }
    void EmitSetChannelImage(uint32_t id, int32_t channel, int32_t a, bool ipc, bool alarm) override
    {
        emit sig_SetChannelImage(id, channel, a, ipc, alarm);
    }
    void EmitResetWnd(int wnd, int kind) override;
    void EmitFreshRtMonitor(int value) { emit sig_freshRtMonitor(value); }
    void EmitRefreshWndBtnStatus(CPlayWndInfo* info) { emit sig_RefreshWndBtnStatus(info); }
    void EmitSetWndBtnState(int wnd, int button, int state) { emit sig_SetWndBtnState(wnd, button, state); }
    void EmitEnableRefreshWnd(int wnd, bool enable, int kind) override;
    void EmitDropDevice(long a, long b) { emit sig_DropDevice(a, b); }
    void EmitDropGroup(long child, long parent) { emit sig_DropGroup(child, parent); }
    void EmitShowTipMessage(const QString& text, bool show, int kind) override;
    void EmitChangeShowWnd(int count) override { emit sig_ChangeShowWnd(count); }
    void EmitShowAlarmVideoDlg() override { emit sig_showAlarmVideoDlg(true); }
    bool HasAlarmVideoDlg() const override;
    void OnAlarmVideo(const ALARM_CONTEXT& context) override;
    void EmitBackStatusChange() { emit sig_BackStatusChange(); }
    void EmitShowEmap() { emit sig_ShowEmap(); }
    void EmitSetToolBtnEnable(bool a, bool b) { emit sig_SetToolBtnEnable(a, b); }
    void EmitUpdateCmbTourPlan() { emit sig_updateCmbTourPlan(); }
    void EmitUpdateView() { emit sig_updateView(); }

    // Devices and groups for the pages and the host: store, login list and signals together.
    int AddDevice(DEVICE_INFO* device);
    void DelDevice(const DEVICE_INFO* device);
    int UpdateDevice(DEVICE_INFO* device);
    int AddGroupOrg(ORG_INFO* org);
    int EditGroupOrg(ORG_INFO org);
    int DelGroupOrg(ORG_INFO org);
    Q_INVOKABLE void UpdateAlarmNum() { update(); }

    // The backup program, by the backup state of the global context; each ends with sig_BackStatusChange.
    void StartBackUp(bool timeRecord);
    void PauseBackUp();
    void ContinueBackUp();
    CClient& BackupClient() { return *m_backup; }
    void BackupStatusChanged() override { EmitBackStatusChange(); }
    void CloseAfterBackup(bool exitLoop) override { on_closeBtn_clicked(exitLoop, false); }
    void ShowBackupMessage(const QString& text) override;

    // The daily device-clock synchronisation: due at `now` by System/isCheck, CheckDate, CheckTime.
    static bool TimeSyncDue(const QDateTime& now);
    // Notification 278 for every device with a login handle; the number sent.
    int SyncDeviceClocks();

    // The host control channel's commands.
    void AttachToBrowser(quint64 browserWindow) override { MyTabWidget::AttachToBrowser(browserWindow); }
    void ShowBrowser() override { showBrowser(); }
    void MoveBrowser(const QRect& rect) override { moveBrowser(rect); }
    void HideMainWindow() override { hide(); }
    void TabOpen(int tabType) override { SwitchTabFromHost(tabType); }
    int AddDevice(DEVICE_INFO& device) override { return AddDevice(&device); }
    void DelDevice(DEVICE_INFO& device) override { DelDevice(static_cast<const DEVICE_INFO*>(&device)); }
    // The devices and organisations of an imported cloud account (also the host's AddDevice and DelDevice).
    int UpdateDevice(DEVICE_INFO& device) override { return UpdateDevice(&device); }
    int AddGroupOrg(ORG_INFO& org) override { return AddGroupOrg(&org); }
    void LoginDevice(int deviceId) override;
    void StopLocalRecordings() override;

    // Tabs.
    void AddNewTab();
    void RefreshTabBar();
    int TabLimit() const { return m_tabLimit; }
    int VisibleTabCount() const { return m_visibleTabs; }
    ChildTabWidget* TearOff(int index) const { return m_tearOffs[index]; }
    FatherTabBar* Bar() const { return m_bar; }
    // Opens a page of a kind into `target` at `index` unless a search found it open somewhere;
    // true when a page was inserted.
    bool OpenInto(QTabWidget* target, int kind, int index);
    // The open-tab count of the global context: the tabs of every window.
    void RecountTabs();
    // Opens or brings forward the device configuration page, the current tab staying.
    void OpenDeviceConfig(long devId);

signals:
    void sig_AddDevice(long lDevID);
    void sig_DelDevTreeItem(long lDevID, bool bDeletParentNode);
    void sig_DelOrgItem(long OrgID, bool bDeletParentNode);
    void sig_DelDevice(long lDevID, long lorgID);
    void sig_UpdateDevice(long lDevID);
    void sig_DropDevice(long, long);
    void sig_AddGroupOrg(long lOrgID);
    void sig_DelGroupOrg(long lOrgID);
    void sig_EditGroupOrg(long lOrgID);
    void sig_DropGroup(long nchileId, long nfatherId);
    void sig_startReconnectTimer();
    void sig_SetWndTitle(int, int, QString);
    void sig_SetWndMessage(int, int nWndType, QString);
    void sig_OnLogicMsgNotify(Inner_Msg_t&);
    void sig_resetWnd(int);
    void sig_resetAlarmWnd(int);
    void sig_CreateDevChannelItem(QTreeWidgetItem*, long, int, int, bool);
    void sig_SetDevImage(long, int, bool);
    void sig_SetChannelImage(long, int, int, bool bIpc, bool bAlarm);
    void sig_freshRtMonitor(int);
    void sig_RefreshWndBtnStatus(CPlayWndInfo*);
    void sig_SetWndBtnState(int, int, int);
    void sig_setActiceWnd(int nWnd);
    void sig_SetFunctionParam(int, int);
    void sig_EnableRefresWnd(int, bool);
    void sig_PlaybackEnableRefresWnd(int, bool);
    void sig_CFGEnableRefresWnd(int, bool);
    void sig_EmapEnableRefresWnd(int, bool);
    void sig_ChangeDevInfoResult(int nResult, LOGININFO linfo, VG_NET_CONFIGURE cfg);
    void sig_ChangeOverNetDevInfoResult(int nResult, LOGININFO linfo, VG_CONFIG_NET_COMMON cfg);
    void sig_LogoutDevice(long ID, long lOrgID);
    void sig_LoginDevice(long ID);
    void sig_InsertAlarmInfo(long);
    void sig_InsertOperateInfo(long, QString);
    void sig_showTipMessage(QString, int);
    void sig_ChangeShowWnd(int);
    void sig_showAlarmVideoDlg(bool);
    void sig_BackStatusChange();
    void sig_ShowEmap();
    void sig_SetToolBtnEnable(bool, bool);
    void sig_setColor(int, int, int, int);
    void sig_ptzOnLogicMsgAck(Inner_Msg_t, Inner_Msg_t&);
    void sig_setVoice(int);
    void sig_updateCmbTourPlan();
    void sig_DanaResult(int, int);
    void sig_UpgradeResult(int);
    void sig_DevStutasResult(int);
    void sig_ReplayChange(int, bool);
    void sig_ReplayPos(int, int, long);
    void sig_AliLoginResult(int, int);
    void sig_FreezeChange(int, QString, long, int);
    void sig_searchResult(int, int, int);
    void sig_updateView();
    void sig_tabown(QString);
    void sig_previewown(QString);
    void sig_changePageNo(int, int);
    void sig_StopPlay();
    void sig_Play();
    void sig_RefreshChannelName(long lDevID);

public slots:
    void slot_TabOpen(tab_type tabType, int type);
    void slot_TabOpen(tab_type tabType) { slot_TabOpen(tabType, 0); }
    // The device configuration page on one device; nothing for null.
    void slot_ShowRemoteConfigure(DEVICE_INFO* pInfo);
    // The host's "VAD_SwitchTab": the menu right of the page is checked first.
    void SwitchTabFromHost(int tab);
    void slo_tabown(QString name);
    void slo_previewown(QString name);
    void on_closeBtn_clicked(bool bExit, bool bShowTip);
    void slo_Lock_click();
    void slo_Switch_click();
    void slo_Help_click();
    void slo_About_click();
    void SavePreview();
    void slot_showTipMessage(QString text, int kind);
    void TimerUpdate();
    void ShowText_addtab() { ShowTip(AddTab, LANGKEY("Main.new tab")); }
    void ShowText_tab_list() { ShowTip(TabList, LANGKEY("Main.tab list")); }
    void ShowText_close() { ShowTip(Close, LANGKEY("Main.close")); }
    void ShowText_max() { ShowTip(Max, LANGKEY("Main.max")); }
    void ShowText_reinstate() { ShowTip(Restore, LANGKEY("Main.reinstate")); }
    void ShowText_min() { ShowTip(Min, LANGKEY("Main.min")); }
    void ShowText_cpu() { ShowTip(Cpu, LANGKEY("Main.cpu")); }
    void ShowText_setting() { ShowTip(Setting, LANGKEY("Main.setting")); }
    void ShowText_user() { ShowTip(User, LANGKEY("Main.user")); }
    void ShowText_eventnum() { ShowTip(AlarmCount, LANGKEY("Main.Alarm Num")); }
    void ShowText_eventvoice() { ShowTip(AlarmVoice, LANGKEY("Main.Alarm Sound")); }
    void slot_CFGEnableRefresWnd(int wnd, bool enable);
    void slot_EmapEnableRefresWnd(int wnd, bool bEnable);
    void sloself_tabDrag(int index, QPoint pos);
    void slo_tabDrag(int index, QPoint pos);
    void slo_tabcount0();
    // The record plan page's backup commands 0-4.
    void slot_SendBackUpProgress(int nType);

private slots:
    void RemoveSubTabSlot(int index);
    void SetTabSelectedSlot();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    enum Element { None, AddTab, TabList, Close, Max, Restore, Min, Cpu, Setting, User, AlarmCount, AlarmVoice };
    using Images = CTitleImages;
    void LoadImages();
    // The tool tip of a title-bar control, when the pointer still rests on it.
    void ShowTip(Element element, const char* key);
    void ScheduleTip(Element element);
    void InitLogicModule();
    void Shutdown();
    static void* LogicMsgThreadProc(void* self);
    void LogicMsgLoop();
    static void* LocalRecordStopThreadProc(void* self);
    void LocalRecordStopLoop();
    void DispatchResponse(const Inner_Msg_t& msg);
    void DispatchNotify(const Inner_Msg_t& msg);
    void ShowTipText(const char* key, int kind);
    QRect ElementRect(Element element) const;
    // The clock label's place: left of the alarm-sound switch, as high as the right-hand group.
    QRect ClockRect() const;
    int ClockWidth() const;
    Element ElementAt(const QPoint& pos) const;
    void OpenUserMenu();
    void OpenTabListMenu();
    bool PageAllowed(int kind) const;
    bool BringForward(QTabWidget* window, int index);
    void MoveToFront(QTabWidget* source, int index, QTabWidget* target);
    bool OpenInHiddenTearOff(QTabWidget* source, int index, const QPoint& pos);
    int TabStripHeight() const;
    ChildTabWidget* TearOffAt(const QPoint& topLeft) const;
    bool StripContains(const QWidget* window, const QPoint& pos) const;
    void RestartWithSameArguments();
    void NotifyLoginList(uint32_t id, int devId);
    void LoginOutDevice(int devId, int64_t loginHandle, int vendor);

    QString m_timeText;
    CMyLabel* m_clock = nullptr;
    Element m_hovered = None;
    QList<CAction*> m_tabActions;
    QWidget* m_settings = nullptr;
    ChildTabWidget* m_tearOffs[kTearOffWindows] = {};
    FatherTabBar* m_bar = nullptr;
    int m_visibleTabs = 0;
    int m_tabLimit = 0;
    QRect m_normalGeometry;
    QPoint m_dragStart;
    bool m_dragging = false;
    CMyThread m_pump;
    std::atomic<bool> m_pumpStop{false};
    CMyThread m_exitThread;
    std::atomic<bool> m_exitStop{false};
    std::atomic<bool> m_shutDown{false};
    Images m_images;
    int m_timeSyncTimer = 0;
    std::unique_ptr<CMainWindowLiveHost> m_liveHost;
    std::unique_ptr<CMainWindowPlaybackLink> m_playbackLink;
    std::unique_ptr<CMainWindowTourLink> m_tourLink;
    // Destroyed after Shutdown, with the other members; its program gets its time to end.
    std::unique_ptr<CClient> m_backup;
};
