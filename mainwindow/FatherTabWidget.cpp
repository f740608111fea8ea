/*
 * Builds the main window's collaborators, registers the window with the links other code reaches
 * it by, and then passes calls, Qt events and signals on to the collaborator concerned. Messages
 * the pump hands to its handler go through OnLogicMsg to the dispatcher, while outgoing ones leave
 * through SendLogicMsg. The Emit relays raise signals on the caller's thread, and the window
 * listens to some of its own signals so that their work is done on its own thread. The
 * constructor's order matters, and the destructor takes things down while the collaborators still
 * exist.
 */
#include "mainwindow/CClient.h"
#include "mainwindow/FatherTabWidget.h"

#include <cstring>
#include <ctime>

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CBackupControl.h"
#include "mainwindow/CDeviceGroupServices.h"
#include "mainwindow/CEventLogWriter.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CLastRunFiles.h"
#include "mainwindow/CLocalRecordStopper.h"
#include "mainwindow/CLogicMsgDispatcher.h"
#include "mainwindow/CLogicMsgPump.h"
#include "mainwindow/CLogicServices.h"
#include "mainwindow/CMainWindowTabs.h"
#include "mainwindow/CMainWindowTips.h"
#include "mainwindow/CPageOpener.h"
#include "mainwindow/CPopupVideoWindows.h"
#include "mainwindow/CSessionCommands.h"
#include "mainwindow/CStartup.h"
#include "mainwindow/CTearOffWindows.h"
#include "mainwindow/ChildTabWidget.h"
#include "mainwindow/FatherTabBar.h"
#include "store/io/CStoreReport.h"
#include "store/COrgDataStore.h"
#include "store/CRecordFileManager.h"
#include "tessela/Tessela.h"
#include "widgets/CInformation.h"
#include "widgets/CMainWindowLink.h"
#include "app/ALARM_CONTEXT.h"
#include "mainwindow/CMainWindowAlarmLink.h"
#include "mainwindow/CMainWindowDevConfigHost.h"
#include "mainwindow/CMainWindowEMapLink.h"

// Null until the constructor's body runs, so the collaborators made in the initialiser list cannot
// reach the window through it; they get a reference instead.
FatherTabWidget* g_pFatherTabWidget = nullptr;

namespace {

// The text is captured by value because the caller's string may be gone by the time the queued
// call runs.
void ShowStoreReport(const QString& text)
{
    // A store may report from a worker thread, or from the GUI thread in the middle of opening its
    // file: the box shows on the GUI thread once it is back in its event loop, never inside the store.
    QMetaObject::invokeMethod(qApp, [text] {
        CInformation box;
        box.SetText(text);
        // exec runs an event loop of its own, so a second report queued meanwhile can open its box
        // while this one is still up.
        box.exec();
    }, Qt::QueuedConnection);
}

// The operation event of this login: "[user]" and the translated "Login System".
Inner_Msg_t LoginEvent(const QString& user)
{
    Inner_Msg_t login{};
    login.param2 = CEventLogWriter::kOperationType;
    login.value1 = static_cast<int32_t>(time(nullptr));
    const QByteArray text =
        (QString("[%1]").arg(user) + CInitLanguage::GetInstance()->GetString("Login System")).toUtf8();
    // Copies at most one byte less than text1 holds; the zeroed struct supplies the terminator.
    // With user "admin" and an untranslated text the result is "[admin]Login System".
    strncpy(login.text1, text.constData(), sizeof(login.text1) - 1);
    return login;
}

}  // namespace

FatherTabWidget* FatherTabWidget::Instance()
{
    return g_pFatherTabWidget;
}

// Members are made in the order the header declares them, whatever the order of this list. The
// pump and the dispatcher must come before m_logic, and the title bar and tear-offs before m_tabs,
// because the later ones take references to the earlier ones.
FatherTabWidget::FatherTabWidget(QWidget* parent)
    : MyTabWidget(parent),
      m_dispatcher(std::make_unique<CLogicMsgDispatcher>(*this)),
      m_pump(std::make_unique<CLogicMsgPump>([this](const Inner_Msg_t& msg) { return OnLogicMsg(msg); })),
      m_logic(std::make_unique<CLogicServices>(*this, *m_pump, *m_dispatcher)),
      m_recordStopper(std::make_unique<CLocalRecordStopper>([this](Inner_Msg_t& msg) { return SendLogicMsg(msg); })),
      m_devices(std::make_unique<CDeviceGroupServices>(*this)),
      m_titleBar(std::make_unique<CMainTitleBar>(*this)),
      m_tearOffs(std::make_unique<CTearOffWindows>(*this)),
      m_tabs(std::make_unique<CMainWindowTabs>(*this, *m_titleBar, *m_tearOffs)),
      m_pages(std::make_unique<CPageOpener>(*this, *m_tearOffs)),
      m_session(std::make_unique<CSessionCommands>(*this))
{
    // Before any page or dialog is made inside: set later, it would style all of them again.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // The window is published here, ahead of the logic module, the pump and the tear-off windows,
    // so code run by those steps already finds it.
    g_pFatherTabWidget = this;
    CMainWindowLink::Set(this);
    CHostMainWindow::Set(this);
    ICloudDeviceHost::Set(this);
    CStoreReport::SetHandler(&ShowStoreReport);
    CStartup::RegisterTypes();   // also here for windows built without the program's start-up (tests)
    // Registered by name so that a tab_type argument, as slot_TabOpen takes, can travel through a
    // queued connection.
    qRegisterMetaType<tab_type>("tab_type");

    CGlobalContext* context = CGlobalContext::GetInstance();
    CTessela::SetLanguageFile(CInitLanguage::GetInstance()->GetLanguageFile());
    m_titleBar->LoadImages();
    // Must exist before the end of this constructor, where StartBackUp uses it without a check.
    m_backup = std::make_unique<CBackupControl>(*this);
    m_logic->InitLogicModule();
    CGuiCenter::GetInstance();
    CMainWindowAlarmLink::Install(this);
    CMainWindowEMapLink::Install(this);
    CMainWindowDevConfigHost::Install(*this);

    setMouseTracking(true);
    m_bar = new FatherTabBar(this);
    // Qt wants the bar replaced before the first tab is added. The closable, scroll-button and
    // shape settings below act on the bar in place at that moment, so they have to follow.
    setTabBar(m_bar);
    setTabsClosable(true);
    setUsesScrollButtons(false);
    setTabShape(QTabWidget::Triangular);
    connect(this, SIGNAL(tabCloseRequested(int)), this, SLOT(RemoveSubTabSlot(int)));
    connect(m_bar, SIGNAL(sig_tabDrag(int, QPoint)), this, SLOT(sloself_tabDrag(int, QPoint)));
    connect(m_bar, SIGNAL(sig_tabcount0()), this, SLOT(slo_tabcount0()));

    auto* clockTimer = new QTimer(this);
    connect(clockTimer, SIGNAL(timeout()), this, SLOT(TimerUpdate()));
    // Ticks once a second. The clock is created only on the next line, which is in time because a
    // tick is delivered from an event loop.
    clockTimer->start(1000);
    m_titleBar->Clock().Create(this);

    // Started once the dispatcher and the logic module are ready, as a message may arrive from
    // here on.
    m_pump->Start();

    m_tearOffs->Create();
    connect(this, SIGNAL(sig_tabown(QString)), this, SLOT(slo_tabown(QString)));
    connect(this, SIGNAL(sig_previewown(QString)), this, SLOT(slo_previewown(QString)));
    connect(qApp, SIGNAL(aboutToQuit()), this, SLOT(SavePreview()));
    // The window connects to its own signals: when a relay emits from another thread, Qt queues
    // the slot to the window's thread, where widgets may be touched.
    connect(this, SIGNAL(sig_showTipMessage(QString, int)), this, SLOT(slot_showTipMessage(QString, int)));
    connect(this, SIGNAL(sig_CFGEnableRefresWnd(int, bool)), this, SLOT(slot_CFGEnableRefresWnd(int, bool)));
    connect(this, SIGNAL(sig_EmapEnableRefresWnd(int, bool)), this, SLOT(slot_EmapEnableRefresWnd(int, bool)));
    connect(this, SIGNAL(sig_ShowEmap()), this, SLOT(slot_ShowEmap()));

    CRecordFileManager::GetInstance();
    InsertOperateLog(LoginEvent(context->CurrentUser));
    // Wakes timerEvent once a minute. A coarse timer may be off by about 5 percent, here some 3
    // seconds.
    m_timeSyncTimer = startTimer(60000, Qt::CoarseTimer);
    if (context->StartRecordPlan)
        StartBackUp(true);
}

// This body runs first, then the members go in reverse order of declaration, m_backup first, and
// last the base class deletes the child widgets. Pages therefore outlive the collaborators.
FatherTabWidget::~FatherTabWidget()
{
    CHostMainWindow::Set(nullptr);
    ICloudDeviceHost::Set(nullptr);
    // The pages go with the window's children, after the handles: from here on they send nothing.
    m_logic->WithdrawLiveHost();
    CMainWindowDevConfigHost::Withdraw();
    m_titleBar->Clock().Delete();
    m_tearOffs->Delete();
    // Stopping the recordings sends logic messages, so it has to happen before Shutdown.
    StopAllLocalRecords();
    m_logic->Shutdown();
}

// ---- the logic-message loop ----

int FatherTabWidget::SendLogicMsg(Inner_Msg_t& msg)
{
    return CLogicMsgPump::Send(msg);
}

// Static, so it can serve as a plain callback; `user` is handed on untouched.
int FatherTabWidget::LogicMsgCallback(Inner_Envelope_t* envelope, void* user)
{
    return CLogicMsgPump::Callback(envelope, user);
}

int FatherTabWidget::OnLogicMsg(const Inner_Msg_t& msg)
{
    return m_dispatcher->OnLogicMsg(msg);
}

void FatherTabWidget::StopLogicMsgLoop()
{
    m_pump->Stop();
}

void FatherTabWidget::StopAllLocalRecords()
{
    m_recordStopper->StopAll();
}

int FatherTabWidget::LocalRecordStopPass()
{
    return m_recordStopper->Pass();
}

void FatherTabWidget::StopLocalRecordings()
{
    // The process ends right after: the recordings stop as at the exit, and the pump hands on the
    // notes already posted (each indexes a stopped file) before it ends.
    StopAllLocalRecords();
    m_pump->FinishAndStop(kLastNotesMs);
}

void FatherTabWidget::EndBackupProgram()
{
    BackupClient().EndProgramNow();
}

// The entry is written before the signal goes out, and the signal carries the value the write
// returned.
void FatherTabWidget::InsertAlarmLog(Inner_Msg_t msg)
{
    emit sig_InsertAlarmInfo(CEventLogWriter::WriteAlarm(msg));
}

void FatherTabWidget::InsertOperateLog(const Inner_Msg_t& msg)
{
    // Made in a statement of its own, so the text is ready before the entry is written; the signal
    // then carries both.
    const QString description = CEventLogWriter::Description(msg);
    emit sig_InsertOperateInfo(CEventLogWriter::WriteOperation(msg), description);
}

// ---- relays with a choice ----

void FatherTabWidget::EmitLogoutDevice(long id, long orgId, int flags)
{
    // Only the lowest bit counts: 1 and 3 emit, 0 and 2 do nothing. The overload without flags
    // passes 1.
    if (flags & 1)
        emit sig_LogoutDevice(id, orgId);
}

void FatherTabWidget::EmitCreateDevChannelItem(void* item, uint32_t id, int32_t a, int32_t b, bool flag)
{
    qDebug() << "33333333";
    // The item must have been a QTreeWidgetItem pointer when it became void*, since the cast
    // checks nothing.
    emit sig_CreateDevChannelItem(static_cast<QTreeWidgetItem*>(item), id, a, b, flag);
}

void FatherTabWidget::EmitOnLogicMsgNotify(const Inner_Msg_t& msg)
{
    // The signal takes a non-const reference, so the slots get a copy they may change without
    // touching the caller's message. The copy lives only until the emit returns, so a slot must
    // not keep its address.
    Inner_Msg_t copy = msg;
    emit sig_OnLogicMsgNotify(copy);
}

void FatherTabWidget::EmitResetWnd(int wnd, int kind)
{
    // Kinds other than 0 and 1 are ignored.
    if (kind == 0)
        emit sig_resetWnd(wnd);
    else if (kind == 1)
        emit sig_resetAlarmWnd(wnd);
}

void FatherTabWidget::EmitEnableRefreshWnd(int wnd, bool enable, int kind)
{
    // Kinds 4 and 5 come back to this window's own slots through the constructor's connections.
    // For instance wnd 2, false, kind 5 raises sig_EmapEnableRefresWnd and ends in
    // EnableEmapRefresh(2, false). Kinds 1 and 3 fall to the default and do nothing.
    switch (kind) {
    case 0: emit sig_EnableRefresWnd(wnd, enable); break;
    case 2: emit sig_PlaybackEnableRefresWnd(wnd, enable); break;
    case 4: emit sig_CFGEnableRefresWnd(wnd, enable); break;
    case 5: emit sig_EmapEnableRefresWnd(wnd, enable); break;
    default: break;
    }
}

void FatherTabWidget::EmitShowTipMessage(const QString& text, bool show, int kind)
{
    if (show)
        emit sig_showTipMessage(text, kind);
}

// ---- service slots ----

void FatherTabWidget::slot_showTipMessage(QString text, int kind)
{
    CMainWindowTips::ShowNotice(text, kind);
}

// The window number is dropped, as the call behind it takes none.
void FatherTabWidget::slot_CFGEnableRefresWnd(int, bool enable)
{
    CPopupVideoWindows::EnableCfgPreviewRefresh(enable);
}

void FatherTabWidget::slot_EmapEnableRefresWnd(int wnd, bool bEnable)
{
    CPopupVideoWindows::EnableEmapRefresh(wnd, bEnable);
}

void FatherTabWidget::TimerUpdate()
{
    m_titleBar->Clock().Update();
}

// ---- tabs ----

void FatherTabWidget::AddNewTab()
{
    m_tabs->AddLauncher();
}

void FatherTabWidget::AddLauncherTab()
{
    m_tabs->AddLauncher(false);
}

void FatherTabWidget::RefreshTabBar()
{
    m_tabs->Refresh();
}

int FatherTabWidget::TabLimit() const
{
    return m_tabs->Limit();
}

int FatherTabWidget::VisibleTabCount() const
{
    return m_tabs->Visible();
}

void FatherTabWidget::RecountTabs()
{
    m_tabs->Recount();
}

void FatherTabWidget::RemoveSubTabSlot(int index)
{
    m_tabs->Remove(index);
}

void FatherTabWidget::SetTabSelectedSlot()
{
    m_titleBar->SelectChosenHiddenTab();
}

ChildTabWidget* FatherTabWidget::TearOff(int index) const
{
    return m_tearOffs->At(index);
}

bool FatherTabWidget::OpenInto(QTabWidget* target, int kind, int index)
{
    return m_pages->OpenInto(target, kind, index);
}

void FatherTabWidget::slot_TabOpen(tab_type tabType, int type)
{
    m_pages->Open(tabType, type);
}

void FatherTabWidget::SwitchTabFromHost(int tab)
{
    m_pages->OpenFromHost(tab);
}

void FatherTabWidget::OpenDeviceConfig(long devId)
{
    m_pages->OpenDeviceConfig(devId);
}

void FatherTabWidget::slot_ShowRemoteConfigure(DEVICE_INFO* pInfo)
{
    if (pInfo)
        OpenDeviceConfig(long(pInfo->ID));
}

void FatherTabWidget::slo_tabown(QString name)
{
    m_pages->BringForwardNamed(name);
}

void FatherTabWidget::slo_previewown(QString name)
{
    m_pages->FindLiveViewPages(name);
}

void FatherTabWidget::sloself_tabDrag(int index, QPoint pos)
{
    m_tearOffs->DragOutOfMain(index, pos);
}

void FatherTabWidget::slo_tabDrag(int index, QPoint pos)
{
    // sender() is set only while a signal is being delivered. Called directly, or from an object
    // of another class, the cast gives null and the drag is ignored.
    if (auto* source = qobject_cast<ChildTabWidget*>(sender()))
        m_tearOffs->DragOutOf(source, index, pos);
}

void FatherTabWidget::slo_tabcount0()
{
    AddNewTab();
}

void FatherTabWidget::SavePreview()
{
    COrgDataStore::GetInstance()->SaveOnExit();
    CLastRunFiles::Save(this, m_tearOffs->All());
}

// ---- title bar ----

void FatherTabWidget::paintEvent(QPaintEvent* event)
{
    // Painted before the base class, so whatever the base draws lies on top.
    m_titleBar->Paint();
    MyTabWidget::paintEvent(event);
}

void FatherTabWidget::mouseMoveEvent(QMouseEvent* event)
{
    // True means the title bar used the move, and the base class does not see it.
    if (!m_titleBar->MouseMove(event))
        MyTabWidget::mouseMoveEvent(event);
}

void FatherTabWidget::mousePressEvent(QMouseEvent* event)
{
    // The result reads the other way round from MouseMove: false ends the handling here, true lets
    // the base class have the press. Other buttons skip the title bar and go straight to the base.
    if (event->button() == Qt::LeftButton && !m_titleBar->MousePress(event))
        return;
    MyTabWidget::mousePressEvent(event);
}

// Releases of every button end at the title bar; the base class is not told.
void FatherTabWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_titleBar->MouseRelease();
}

void FatherTabWidget::leaveEvent(QEvent* event)
{
    m_titleBar->Leave();
    MyTabWidget::leaveEvent(event);
}

void FatherTabWidget::resizeEvent(QResizeEvent* event)
{
    // The base class lays out first, so the tabs and the clock are placed by the new size.
    MyTabWidget::resizeEvent(event);
    RefreshTabBar();
    m_titleBar->PlaceClock();
}

void FatherTabWidget::closeEvent(QCloseEvent* event)
{
    // Qt marks this window as closing already, so the sweep does not close it a second time. A
    // window that refuses ends the sweep, yet this one is still accepted.
    QApplication::closeAllWindows();
    event->accept();
}

void FatherTabWidget::timerEvent(QTimerEvent* event)
{
    // The id is compared first, so other timers of the widget do not trigger the due test.
    if (event->timerId() == m_timeSyncTimer && TimeSyncDue(QDateTime::currentDateTime()))
        SyncDeviceClocks();
    MyTabWidget::timerEvent(event);
}

// ---- exit, lock, user switch, help, about ----

void FatherTabWidget::on_closeBtn_clicked(bool bExit, bool bShowTip)
{
    m_session->Exit(bExit, bShowTip);
}

void FatherTabWidget::slo_Lock_click()
{
    CSessionCommands::LockScreen();
}

void FatherTabWidget::slo_Switch_click()
{
    m_session->SwitchUser();
}

void FatherTabWidget::slo_Help_click()
{
    CSessionCommands::OpenManual();
}

void FatherTabWidget::slo_About_click()
{
    CSessionCommands::ShowAbout();
}

// ---- devices and groups ----

int FatherTabWidget::AddDevice(DEVICE_INFO* device, bool keepInFile)
{
    // The pointer is dereferenced unchecked here and in the device and group calls below, so it
    // must not be null. Devices added through AddHostDevice arrive with keepInFile false.
    return m_devices->Add(*device, keepInFile);
}

void FatherTabWidget::DelDevice(const DEVICE_INFO* device)
{
    m_devices->Delete(*device);
}

int FatherTabWidget::UpdateDevice(DEVICE_INFO* device)
{
    return m_devices->Change(*device);
}

int FatherTabWidget::AddGroupOrg(ORG_INFO* org)
{
    return m_devices->AddGroup(*org);
}

int FatherTabWidget::EditGroupOrg(ORG_INFO org)
{
    return m_devices->ChangeGroup(org);
}

int FatherTabWidget::DelGroupOrg(ORG_INFO org)
{
    m_devices->DeleteGroup(org);
    // Always 0, so the caller learns nothing about the outcome of the deletion.
    return 0;
}

void FatherTabWidget::LoginDevice(int deviceId)
{
    CDeviceGroupServices::LogIn(deviceId);
}

bool FatherTabWidget::TimeSyncDue(const QDateTime& now)
{
    return CDeviceGroupServices::TimeSyncDue(now);
}

int FatherTabWidget::SyncDeviceClocks()
{
    return m_devices->SyncDeviceClocks();
}

// ---- the backup program ----

void FatherTabWidget::StartBackUp(bool timeRecord)
{
    m_backup->Start(timeRecord);
}

void FatherTabWidget::PauseBackUp()
{
    m_backup->Pause();
}

void FatherTabWidget::ContinueBackUp()
{
    m_backup->Continue();
}

void FatherTabWidget::slot_SendBackUpProgress(int nType)
{
    m_backup->RunCommand(nType);
}

CClient& FatherTabWidget::BackupClient()
{
    // The reference belongs to m_backup and must not be kept beyond the window's life.
    return m_backup->Client();
}

// ---- the alarm video pop-up ----

bool FatherTabWidget::HasAlarmVideoDlg() const
{
    return CMainWindowAlarmLink::HasVideoDlg();
}

bool FatherTabWidget::HasEMapDlg() const
{
    return CMainWindowEMapLink::Viewer() != nullptr;
}

void FatherTabWidget::PostEmapAlarm(uint32_t devId, int32_t channel, int32_t type, int32_t status)
{
    // Runs on the caller's thread without a signal, unlike EmitShowEmap, which reaches
    // slot_ShowEmap through one.
    CMainWindowEMapLink::PostAlarm(devId, channel, type, status);
}

void FatherTabWidget::PostEmapDeviceStatus(uint32_t devId)
{
    CMainWindowEMapLink::PostDeviceStatus(devId);
}

void FatherTabWidget::slot_ShowEmap()
{
    CMainWindowEMapLink::Show();
}

void FatherTabWidget::OnAlarmVideo(const ALARM_CONTEXT& context)
{
    CMainWindowAlarmLink::OnAlarmVideo(context);
}
