#pragma once
// The client's one main window: a frameless tab widget with its own title bar, and the place every
// page reaches through g_pFatherTabWidget. It is the signal surface of the client (the relays and
// the dispatcher raise its signals) and wires its collaborators together; each concern lives in one:
// the logic-message loop (CLogicMsgPump, CLogicMsgDispatcher, CLogicServices), the exit's stop of
// local recordings (CLocalRecordStopper), the event logs (CEventLogWriter), the title bar
// (CMainTitleBar, CMainWindowTips), the tabs (CMainWindowTabs, CPageOpener, CTearOffWindows), the
// devices and groups (CDeviceGroupServices), the backup program (CBackupControl), the close button
// and user menu (CSessionCommands) and the pop-up video windows (CPopupVideoWindows).

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <atomic>
#include <memory>

#include "app/CHostMainWindow.h"
#include "app/CInitLanguage.h"
#include "app/CMyThread.h"
#include "app/Inner_Msg_t.h"
#include "logic/CMonitorPageLink.h"
#include "logic/ICloudDeviceHost.h"
#include "logic/LOGININFO.h"
#include "mainwindow/CMainTitleBar.h"
#include "mainwindow/MyTabWidget.h"
#include "widgets/tab_type.h"
#include "store/DeviceConfigRecords.h"
#include "store/DeviceInfo.h"
#include "store/OrgInfo.h"

class CBackupControl;
class CClient;
class CDeviceGroupServices;
class CLocalRecordStopper;
class CLogicMsgDispatcher;
class CLogicMsgPump;
class CLogicServices;
class CMainWindowTabs;
class CPageOpener;
class CPlayWndInfo;
class CSessionCommands;
class CTearOffWindows;
class ChildTabWidget;
class FatherTabBar;
class QTreeWidgetItem;
struct Inner_Envelope_t;

class FatherTabWidget : public MyTabWidget,
                        public CMonitorPageLink,
                        public CHostMainWindow,
                        public ICloudDeviceHost {
    Q_OBJECT
public:
    static constexpr int kMaxOpenTabs = 18;
    static constexpr int kExitCode = 773;
    // How long the channel's end lets the pump hand on the notes already posted.
    static constexpr int kLastNotesMs = 5000;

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
    void EmitShowEmap() override { emit sig_ShowEmap(); }
    bool HasEMapDlg() const override;
    void PostEmapAlarm(uint32_t devId, int32_t channel, int32_t type, int32_t status) override;
    void PostEmapDeviceStatus(uint32_t devId) override;
    void EmitSetToolBtnEnable(bool a, bool b) { emit sig_SetToolBtnEnable(a, b); }
    void EmitUpdateCmbTourPlan() { emit sig_updateCmbTourPlan(); }
    void EmitUpdateView() { emit sig_updateView(); }

    // Devices and groups for the pages and the host: store, login list and signals together.
    int AddDevice(DEVICE_INFO* device, bool keepInFile = true);
    void DelDevice(const DEVICE_INFO* device);
    int UpdateDevice(DEVICE_INFO* device);
    int AddGroupOrg(ORG_INFO* org);
    int EditGroupOrg(ORG_INFO org);
    int DelGroupOrg(ORG_INFO org);
    Q_INVOKABLE void UpdateAlarmNum() { update(); }

    // The backup program, by the backup state of the global context; each ends with sig_BackStatusChange.
    Q_INVOKABLE void StartBackUp(bool timeRecord);
    Q_INVOKABLE void PauseBackUp();
    Q_INVOKABLE void ContinueBackUp();
    CClient& BackupClient();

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
    int AddHostDevice(DEVICE_INFO& device) override { return AddDevice(&device, false); }
    int AddDevice(DEVICE_INFO& device) override { return AddDevice(&device); }
    void DelDevice(DEVICE_INFO& device) override { DelDevice(static_cast<const DEVICE_INFO*>(&device)); }
    // The devices and organisations of an imported cloud account (also the host's UpdateDevice and DelDevice).
    int UpdateDevice(DEVICE_INFO& device) override { return UpdateDevice(&device); }
    int AddGroupOrg(ORG_INFO& org) override { return AddGroupOrg(&org); }
    void LoginDevice(int deviceId) override;
    void HandOverTaken(const QList<int>& loggedIn) override { emit sig_HandOverTaken(loggedIn); }
    void StopLocalRecordings() override;
    void EndBackupProgram() override;

    // Tabs. The first tabs: a launcher and a live view.
    void AddNewTab();
    // The title bar's "+": one launcher tab.
    void AddLauncherTab();
    void RefreshTabBar();
    int TabLimit() const;
    int VisibleTabCount() const;
    ChildTabWidget* TearOff(int index) const;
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
    // The enciphered stream of live play port `port`, shown in the live window `wndKey`, needs its
    // password: `value` 1 none was given, 2 the one given was wrong.
    void sig_NeedDecodePassword(int wndKey, int port, int value);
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
    void sig_HandOverTaken(const QList<int>& loggedIn);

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
    void ShowText_addtab() { m_titleBar->ShowTip(CMainTitleBar::AddTab); }
    void ShowText_tab_list() { m_titleBar->ShowTip(CMainTitleBar::TabList); }
    void ShowText_close() { m_titleBar->ShowTip(CMainTitleBar::Close); }
    void ShowText_max() { m_titleBar->ShowTip(CMainTitleBar::Max); }
    void ShowText_reinstate() { m_titleBar->ShowTip(CMainTitleBar::Restore); }
    void ShowText_min() { m_titleBar->ShowTip(CMainTitleBar::Min); }
    void ShowText_cpu() { m_titleBar->ShowTip(CMainTitleBar::Cpu); }
    void ShowText_setting() { m_titleBar->ShowTip(CMainTitleBar::Setting); }
    void ShowText_user() { m_titleBar->ShowTip(CMainTitleBar::User); }
    void ShowText_eventnum() { m_titleBar->ShowTip(CMainTitleBar::AlarmCount); }
    void ShowText_eventvoice() { m_titleBar->ShowTip(CMainTitleBar::AlarmVoice); }
    void slot_CFGEnableRefresWnd(int wnd, bool enable);
    void slot_EmapEnableRefresWnd(int wnd, bool bEnable);
    // Shows the e-map viewer, not modal.
    void slot_ShowEmap();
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
    // Made first, in this order; none does any work before the constructor asks it to.
    std::unique_ptr<CLogicMsgDispatcher> m_dispatcher;
    std::unique_ptr<CLogicMsgPump> m_pump;
    std::unique_ptr<CLogicServices> m_logic;
    std::unique_ptr<CLocalRecordStopper> m_recordStopper;
    std::unique_ptr<CDeviceGroupServices> m_devices;
    std::unique_ptr<CMainTitleBar> m_titleBar;
    std::unique_ptr<CTearOffWindows> m_tearOffs;
    std::unique_ptr<CMainWindowTabs> m_tabs;
    std::unique_ptr<CPageOpener> m_pages;
    std::unique_ptr<CSessionCommands> m_session;
    FatherTabBar* m_bar = nullptr;
    int m_timeSyncTimer = 0;
    // Destroyed after Shutdown, with the other members; its program gets its time to end.
    std::unique_ptr<CBackupControl> m_backup;
};
