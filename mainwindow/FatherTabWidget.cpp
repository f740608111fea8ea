#include "mainwindow/FatherTabWidget.h"
#include "mainwindow/CStartup.h"

#include <cstring>
#include <ctime>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTextCodec>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QCursor>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "app/toolFuction.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CLogicLayer.h"
#include "logic/CLogicMdl.h"
#include "logic/CMonitorHandle.h"
#include "logic/CPlaybackHandle.h"
#include "mainwindow/CMainWindowLiveHost.h"
#include "logic/CSdkManager.h"
#include "logic/Inner_Envelope_t.h"
#include "mainwindow/CAboutDialog.h"
#include "mainwindow/CAction.h"
#include "mainwindow/CClient.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CLastRunFiles.h"
#include "mainwindow/CMainWindowPlaybackLink.h"
#include "mainwindow/CMainWindowTourLink.h"
#include "mainwindow/CNewtab.h"
#include "mainwindow/CConfigureHandle.h"
#include "mainwindow/CPageHandlers.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CTitleTip.h"
#include "mainwindow/ChildTabWidget.h"
#include "mainwindow/FatherTabBar.h"
#include "pages/logs/CLogDatabase.h"
#include "pages/logs/OPERATE_LOG_INFO.h"
#include "pages/users/io/CStoreReport.h"
#include "login/CLockDialog.h"
#include "store/COrgDataStore.h"
#include "tessela/Tessela.h"
#include "store/CRecordFileManager.h"
#include "widgets/CHintDialog.h"
#include "widgets/CInformation.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CMyLabel.h"

FatherTabWidget* g_pFatherTabWidget = nullptr;

namespace {

QString GetString(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// Text fields are NUL-terminated UTF-8 of at most 255 bytes.
QString FieldText(const char (&field)[256])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, 255)));
}

std::string ChannelKey(const Inner_Msg_t& msg)
{
    return QString("%1:%2").arg(msg.devId).arg(msg.param1).toStdString();
}

void ShowStoreReport(const QString& text)
{
    // A store may report from a worker thread; the box belongs to the GUI thread.
    QMetaObject::invokeMethod(qApp, [text] {
        CInformation box;
        box.SetText(text);
        box.exec();
    }, QThread::currentThread() == qApp->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

}  // namespace

FatherTabWidget* FatherTabWidget::Instance()
{
    return g_pFatherTabWidget;
}

FatherTabWidget::FatherTabWidget(QWidget* parent) : MyTabWidget(parent)
{
    g_pFatherTabWidget = this;
    CMainWindowLink::Set(this);
    CHostMainWindow::Set(this);
    ICloudDeviceHost::Set(this);
    CStoreReport::SetHandler(&ShowStoreReport);
    CStartup::RegisterTypes();   // also here for windows built without the program's start-up (tests)
    qRegisterMetaType<tab_type>("tab_type");

    CGlobalContext* context = CGlobalContext::GetInstance();
    CTessela::SetLanguageFile(CInitLanguage::GetInstance()->GetLanguageFile());
    LoadImages();
    m_backup = std::make_unique<CClient>(CClient::ProgramSettings(context->ConfigPath()), this);
    InitLogicModule();
    m_liveHost = std::make_unique<CMainWindowLiveHost>(*this);
    CLiveViewHost::Set(m_liveHost.get());
    CGuiCenter::GetInstance();
    m_timeText = QTime::currentTime().toString("hh:mm:ss");

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMouseTracking(true);
    m_bar = new FatherTabBar(this);
    setTabBar(m_bar);
    setTabsClosable(true);
    setUsesScrollButtons(false);
    setTabShape(QTabWidget::Triangular);
    connect(this, SIGNAL(tabCloseRequested(int)), this, SLOT(RemoveSubTabSlot(int)));
    connect(m_bar, SIGNAL(sig_tabDrag(int, QPoint)), this, SLOT(sloself_tabDrag(int, QPoint)));
    connect(m_bar, SIGNAL(sig_tabcount0()), this, SLOT(slo_tabcount0()));

    auto* clockTimer = new QTimer(this);
    connect(clockTimer, SIGNAL(timeout()), this, SLOT(TimerUpdate()));
    clockTimer->start(1000);
    m_clock = new CMyLabel(this);
    m_clock->setObjectName("labTime");
    m_clock->SetText(m_timeText);

    m_pumpStop = false;
    m_pump.SetFunc(&FatherTabWidget::LogicMsgThreadProc, this);
    m_pump.start();

    for (int index = 0; index < kTearOffWindows; ++index) {
        m_tearOffs[index] = new ChildTabWidget;
        connect(m_tearOffs[index], SIGNAL(sig_tabDrag(int, QPoint)), this, SLOT(slo_tabDrag(int, QPoint)));
        connect(m_tearOffs[index], SIGNAL(sig_tabown(QString)), this, SLOT(slo_tabown(QString)));
        connect(m_tearOffs[index], SIGNAL(sig_previewown(QString)), this, SLOT(slo_previewown(QString)));
    }
    connect(this, SIGNAL(sig_tabown(QString)), this, SLOT(slo_tabown(QString)));
    connect(this, SIGNAL(sig_previewown(QString)), this, SLOT(slo_previewown(QString)));
    connect(qApp, SIGNAL(aboutToQuit()), this, SLOT(SavePreview()));
    connect(this, SIGNAL(sig_showTipMessage(QString, int)), this, SLOT(slot_showTipMessage(QString, int)));
    connect(this, SIGNAL(sig_CFGEnableRefresWnd(int, bool)), this, SLOT(slot_CFGEnableRefresWnd(int, bool)));
    connect(this, SIGNAL(sig_EmapEnableRefresWnd(int, bool)), this, SLOT(slot_EmapEnableRefresWnd(int, bool)));

    CRecordFileManager::GetInstance();
    Inner_Msg_t login{};
    login.param2 = 10;
    login.value1 = static_cast<int32_t>(time(nullptr));
    const QByteArray text = (QString("[%1]").arg(context->CurrentUser) + GetString("Main.Login System")).toUtf8();
    strncpy(login.text1, text.constData(), sizeof(login.text1) - 1);
    InsertOperateLog(login);
    m_timeSyncTimer = startTimer(60000, Qt::CoarseTimer);
    if (context->StartRecordPlan)
        StartBackUp(true);
}

FatherTabWidget::~FatherTabWidget()
{
    CHostMainWindow::Set(nullptr);
    ICloudDeviceHost::Set(nullptr);
    // The pages go with the window's children, after the handles: from here on they send nothing.
    CLiveViewHost::Set(nullptr);
    delete m_clock;
    m_clock = nullptr;
    for (ChildTabWidget*& window : m_tearOffs) {
        delete window;
        window = nullptr;
    }
    StopAllLocalRecords();
    Shutdown();
}

void FatherTabWidget::LoadImages()
{
    m_images.Load(CGlobalContext::GetInstance()->ResourcePath);
}

void FatherTabWidget::InitLogicModule()
{
    CLogicLayer::Install();
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (CLogicMdl* router = context->GetLogicMdl())
        router->SetCallback(&FatherTabWidget::LogicMsgCallback, this);
    CSdkManager::GetInstance()->LoadAll();
    CDecodeChannelManager::GetInstance()->SetChannelCount(kDecodeChannels);
    CMonitorHandle::GetInstance()->SetPageLink(this);
    CPageHandlers& handlers = CPageHandlers::Get();
    handlers.monitorAck = [](const Inner_Msg_t& request, const Inner_Msg_t& response) {
        CMonitorHandle::GetInstance()->OnLogicMsgAck(&request, &response);
    };
    handlers.monitorNotify = [](const Inner_Msg_t& msg) { CMonitorHandle::GetInstance()->OnLogicMsgNotify(&msg); };
    handlers.configureAck = [](const Inner_Msg_t& request, const Inner_Msg_t& response) {
        CConfigureHandle::GetInstance()->OnLogicMsgAck(request, response);
    };
    // Emitted on the pump thread, raised again here on the GUI thread for the organisation trees.
    connect(CConfigureHandle::GetInstance(), &CConfigureHandle::sig_RefreshChannelName, this,
            &FatherTabWidget::sig_RefreshChannelName);
    handlers.loginOutDevice = [](int devId, int64_t loginHandle, int vendor) {
        CMonitorHandle::GetInstance()->LoginOutDevice(devId, static_cast<uint64_t>(loginHandle), vendor);
    };
    m_playbackLink = std::make_unique<CMainWindowPlaybackLink>(*this);
    m_playbackLink->Install();
    m_tourLink = std::make_unique<CMainWindowTourLink>();
    m_tourLink->Install(this);
}

void FatherTabWidget::Shutdown()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    CPlaybackHandle::GetInstance()->StopAllWndPlay();
    CMainWindowTourLink::Uninstall(context->TourRunning != 0);
    if (CLogicMdl* router = context->GetLogicMdl())
        router->SetCallback(nullptr, nullptr);
    context->DeleteLogicMdl();
    StopLogicMsgLoop();
    // From here on nothing is handed to a handle that is being deleted.
    m_shutDown = true;
    if (CPageHandlers::Get().shutdown)
        CPageHandlers::Get().shutdown();
    CMainWindowPlaybackLink::Uninstall();
    CMonitorHandle::GetInstance()->SetPageLink(nullptr);
    CMonitorHandle::ReleaseInstance();
    CDecodeChannelManager::ReleaseInstance();
    CPageHandlers::Get().configureAck = nullptr;
    CConfigureHandle::ReleaseInstance();
    CRecordFileManager::ReleaseInstance();
    COrgDataStore::ReleaseInstance();
    CSdkManager::ReleaseInstance();
}

// ---- sending and pumping ----

int FatherTabWidget::SendLogicMsg(Inner_Msg_t& msg)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (!context)
        return 0;
    if (msg.msgKind == MsgKind_Request)
        context->SaveRequest(msg);
    if (CLogicMdl* router = context->GetLogicMdl())
        router->PostFromUI(msg);
    return 0;
}

int FatherTabWidget::LogicMsgCallback(Inner_Envelope_t* envelope, void* user)
{
    if (!user || !envelope)
        return 0;
    Inner_Msg_t msg;
    memcpy(&msg, envelope, sizeof(msg));
    CGlobalContext::GetInstance()->PostMsg(msg);
    return 0;
}

void* FatherTabWidget::LogicMsgThreadProc(void* self)
{
    static_cast<FatherTabWidget*>(self)->LogicMsgLoop();
    return nullptr;
}

void FatherTabWidget::LogicMsgLoop()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    while (!m_pumpStop) {
        Inner_Msg_t msg{};
        if (context->TakeMsg(msg) == 0) {
            CLiveWndGuard records(*context);
            if (OnLogicMsg(msg) == 0)
                continue;
        }
        context->WaitMsg(10);
    }
}

void FatherTabWidget::StopLogicMsgLoop()
{
    m_pumpStop = true;
    m_pump.wait();
}

void* FatherTabWidget::LocalRecordStopThreadProc(void* self)
{
    static_cast<FatherTabWidget*>(self)->LocalRecordStopLoop();
    return nullptr;
}

int FatherTabWidget::LocalRecordStopPass()
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    int recording = 0;
    bool on = false;
    std::string key;
    for (int more = store->GetFirstLocalRecord(on, key); more == 0; more = store->GetNextLocalRecord(on, key)) {
        if (!on)
            continue;
        ++recording;
        QString device, channel;
        toolFuction::SplitHostPort(QString::fromStdString(key), device, channel);
        Inner_Msg_t stop{};
        stop.msgId = 158;
        stop.msgKind = MsgKind_Request;
        stop.devId = device.toUInt();
        stop.param1 = channel.toInt();
        SendLogicMsg(stop);
    }
    return recording;
}

void FatherTabWidget::LocalRecordStopLoop()
{
    // Bounded: a channel whose recording never reports that it stopped does not hold the exit.
    for (int pass = 0; pass < kMaxRecordStopPasses && !m_exitStop; ++pass) {
        if (LocalRecordStopPass() == 0)
            return;
        CMyThread::Sleep(1000);
    }
}

void FatherTabWidget::StopAllLocalRecords()
{
    m_exitStop = false;
    m_exitThread.SetFunc(&FatherTabWidget::LocalRecordStopThreadProc, this);
    m_exitThread.start();
    m_exitThread.wait();
}

// ---- dispatch ----

int FatherTabWidget::OnLogicMsg(const Inner_Msg_t& msg)
{
    if (m_shutDown)
        return 0;
    if (msg.msgKind == MsgKind_Response)
        DispatchResponse(msg);
    else if (msg.msgKind == MsgKind_Notify)
        DispatchNotify(msg);
    return 0;
}

void FatherTabWidget::DispatchResponse(const Inner_Msg_t& msg)
{
    Inner_Msg_t request{};
    if (CGlobalContext::GetInstance()->TakeRequest(msg.seq, request) != 0)
        return;
    const uint32_t id = msg.msgId;
    CPageHandlers& handlers = CPageHandlers::Get();
    auto ack = [&](const std::function<void(const Inner_Msg_t&, const Inner_Msg_t&)>& to) {
        if (to)
            to(request, msg);
    };
    switch (id) {
    case 152: case 153: case 154: case 156: case 157: case 158: case 159:
    case 202: case 272: case 352: case 353:
        ack(handlers.monitorAck);
        return;
    case 252: case 253: case 254: case 255: case 256: case 257: case 259: case 260: case 261: {
        Inner_Msg_t response = msg;
        emit sig_ptzOnLogicMsgAck(request, response);
        return;
    }
    case 262: case 263:
        if (CGuiCenter::GetInstance()->GetDeviceConfig()) {
            auto& to = id == 262 ? handlers.remoteCfgGet : handlers.remoteCfgSet;
            if (to)
                to(request.seq, request.value1, request.addr1, msg.result);
        }
        return;
    case 264: case 266: case 267: case 268: case 269: case 270: case 271: case 273:
        ack(handlers.configureAck);
        return;
    case 274: {
        VG_NET_CONFIGURE cfg;
        memcpy(&cfg, request.text1, sizeof(cfg));
        LOGININFO login;
        memcpy(&login, request.text2, sizeof(login));
        emit sig_ChangeDevInfoResult(msg.result, login, cfg);
        return;
    }
    case 275: {
        // By value: each receiver gets its own copy, nothing to free.
        VG_CONFIG_NET_COMMON cfg;
        memcpy(&cfg, request.text1, sizeof(cfg));
        LOGININFO login;
        memcpy(&login, request.text2, sizeof(login));
        emit sig_ChangeOverNetDevInfoResult(msg.result, login, cfg);
        return;
    }
    case 277:
        emit sig_UpgradeResult(msg.result);
        return;
    case 402: case 403: case 404: case 405: case 406: case 409: case 410:
        if (CGuiCenter::GetInstance()->GetPlayBackWidget())
            ack(handlers.playbackAck);
        return;
    default:
        return;   // 258, 265, 276, 407, 408 and unknown ids: the saved request is consumed
    }
}

void FatherTabWidget::ShowTipText(const char* key, int kind)
{
    EmitShowTipMessage(GetString(key), true, kind);
}

void FatherTabWidget::DispatchNotify(const Inner_Msg_t& msg)
{
    CPageHandlers& handlers = CPageHandlers::Get();
    CGlobalContext* context = CGlobalContext::GetInstance();
    auto monitor = [&] {
        if (handlers.monitorNotify)
            handlers.monitorNotify(msg);
    };
    switch (msg.msgId) {
    case 1: case 3: case 4: case 6: case 7: case 8: case 13: case 36:
        monitor();
        break;
    case 2:
        if (handlers.alarmPost)
            handlers.alarmPost(msg);
        break;
    case 5:
        if (msg.param2 == 10)
            InsertOperateLog(msg);
        else
            InsertAlarmLog(msg);
        break;
    case 9:
        if (handlers.playbackNotify && CGuiCenter::GetInstance()->ExistingPage(7))
            handlers.playbackNotify(msg);
        break;
    case 11:
        emit sig_searchResult(msg.result, msg.param1, msg.param2);
        break;
    case 12:
        monitor();
        if (msg.result == 0)
            EmitShowTipMessage(FieldText(msg.text2) + "/" + FieldText(msg.text1), true, 1);
        break;
    case 14: {
        CPlayWndInfo* wnd = context->FindWndInfo(static_cast<int>(msg.devId), msg.param1);
        if (wnd && wnd->soundOn && wnd->page >= 0 && wnd->page < 4 &&
            context->ActiveLiveWnd[wnd->page] == wnd->wndIndex)
            emit sig_setVoice(msg.param2);
        break;
    }
    case 15:
        if (msg.param1 < 75)
            EmitSetWndMessage(msg.param1, 0, GetString("Main.Please input right decode password!"));
        else if (handlers.playbackWndMessage && CGuiCenter::GetInstance()->ExistingPage(7))
            handlers.playbackWndMessage(msg.param1 - 75, GetString("Main.Please input right decode password!"));
        break;
    case 16:
        monitor();
        if (msg.result == 0 && msg.text1[0] != '\0')
            EmitShowTipMessage(FieldText(msg.text1), true, 1);
        break;
    case 17:
        emit sig_UpdateDevice(msg.devId);
        break;
    case 18: {
        const int page = context->ActiveLivePage;
        CPlayWndInfo* wnd = page >= 0 && page < 4 ? context->GetWndInfo(page, context->ActiveLiveWnd[page]) : nullptr;
        if (wnd && wnd->playState != 0 && wnd->IsSameChannel(msg.devId, msg.param1))
            emit sig_setColor(msg.param2, msg.param3, msg.param4, msg.value1);
        break;
    }
    case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27:
        emit sig_DanaResult(static_cast<int>(msg.msgId), static_cast<int>(msg.devId));
        break;
    case 28:
        emit sig_DevStutasResult(static_cast<int>(msg.devId));
        break;
    case 29: case 30: {
        const std::string key = ChannelKey(msg);
        COrgDataStore* store = COrgDataStore::GetInstance();
        emit sig_ReplayChange(store->GetReplayWindow(key), store->GetReplayState(key));
        break;
    }
    case 31:
        ShowTipText(LANGKEY("Main.No video file"), 0);
        break;
    case 32: {
        const std::string key = ChannelKey(msg);
        COrgDataStore* store = COrgDataStore::GetInstance();
        if (store->GetReplayState(key))
            emit sig_ReplayPos(store->GetReplayWindow(key), msg.param2, msg.value1);
        break;
    }
    case 33:
        ShowTipText(msg.devId == 0 ? LANGKEY("Device.Successfully to import device for P2P!")
                                   : LANGKEY("Device.Failed to import device for P2P!"), 0);
        break;
    case 34:
        emit sig_AliLoginResult(static_cast<int>(msg.devId), msg.value1);
        break;
    case 35: {
        const std::string key = ChannelKey(msg);
        emit sig_FreezeChange(COrgDataStore::GetInstance()->GetFreezeWindow(key), QString::fromStdString(key),
                              msg.devId, msg.value1);
        break;
    }
    default:
        break;
    }
}

void FatherTabWidget::InsertAlarmLog(Inner_Msg_t msg)
{
    EVENT_INFO* event = CGlobalContext::GetInstance()->NewEventInfo();
    event->Type = static_cast<uint8_t>(msg.param2);
    event->IsAlarm = 1;
    event->Handled = 0;
    event->DevID = msg.devId;
    event->Channel = static_cast<uint8_t>(msg.param1);
    event->Time = static_cast<uint32_t>(msg.value1);
    EVENT_INFO copy = *event;
    if (CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase())
        logs->InsertAlarmRecord(&copy);
    emit sig_InsertAlarmInfo(event->ID);
}

void FatherTabWidget::InsertOperateLog(const Inner_Msg_t& msg)
{
    EVENT_INFO* event = CGlobalContext::GetInstance()->NewEventInfo();
    event->Type = static_cast<uint8_t>(msg.param2);
    event->IsAlarm = 0;
    event->Handled = 0;
    event->DevID = msg.devId;
    event->Channel = static_cast<uint8_t>(msg.param1);
    event->Time = static_cast<uint32_t>(msg.value1);
    const QString description = FieldText(msg.text1);
    if (event->Type == 10) {
        OPERATE_LOG_INFO record{};
        EVENT_INFO copy = *event;
        record.pEvent = &copy;
        memcpy(record.text, msg.text1, strnlen(msg.text1, 255));
        if (CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase())
            logs->InsertOperateRecord(&record);
    }
    emit sig_InsertOperateInfo(event->ID, description);
}

// ---- relays with a choice ----

void FatherTabWidget::EmitLogoutDevice(long id, long orgId, int flags)
{
    if (flags & 1)
        emit sig_LogoutDevice(id, orgId);
}

void FatherTabWidget::EmitCreateDevChannelItem(void* item, uint32_t id, int32_t a, int32_t b, bool flag)
{
    qDebug() << "33333333";
    emit sig_CreateDevChannelItem(static_cast<QTreeWidgetItem*>(item), id, a, b, flag);
}

void FatherTabWidget::EmitOnLogicMsgNotify(const Inner_Msg_t& msg)
{
    Inner_Msg_t copy = msg;
    emit sig_OnLogicMsgNotify(copy);
}

void FatherTabWidget::EmitResetWnd(int wnd, int kind)
{
    if (kind == 0)
        emit sig_resetWnd(wnd);
    else if (kind == 1)
        emit sig_resetAlarmWnd(wnd);
}

void FatherTabWidget::EmitEnableRefreshWnd(int wnd, bool enable, int kind)
{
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

void FatherTabWidget::slot_showTipMessage(QString text, int kind)
{
    // The notice closes and deletes itself after its timers.
    auto* hint = new CHintDialog;
    hint->SetHint(CInitLanguage::GetInstance()->GetString(text), kind);
    hint->ShowHint();
}

void FatherTabWidget::ScheduleTip(Element element)
{
    static const char* const tips[] = {nullptr, SLOT(ShowText_addtab()), SLOT(ShowText_tab_list()),
                                       SLOT(ShowText_close()), SLOT(ShowText_max()), SLOT(ShowText_reinstate()),
                                       SLOT(ShowText_min()), SLOT(ShowText_cpu()), SLOT(ShowText_setting()),
                                       SLOT(ShowText_user()), SLOT(ShowText_eventnum()), SLOT(ShowText_eventvoice())};
    CTitleTip::Schedule(this, tips[element]);
}

void FatherTabWidget::ShowTip(Element element, const char* key)
{
    CTitleTip::ShowIfOn(this, ElementRect(element), key);
}

void FatherTabWidget::slot_CFGEnableRefresWnd(int, bool enable)
{
    CPlayWndInfo* wnd = CGlobalContext::GetInstance()->GetCfgWndInfo();
    if (wnd && wnd->wndWidget)
        wnd->wndWidget->setUpdatesEnabled(enable);
}

void FatherTabWidget::slot_EmapEnableRefresWnd(int wnd, bool bEnable)
{
    CPlayWndInfo* info = wnd == 0 || wnd == 1 ? CGlobalContext::GetInstance()->GetEMapWndInfo(wnd) : nullptr;
    if (info && info->wndWidget)
        info->wndWidget->setUpdatesEnabled(bEnable);
}

void FatherTabWidget::TimerUpdate()
{
    m_timeText = QTime::currentTime().toString("hh:mm:ss");
    if (m_clock)
        m_clock->SetText(m_timeText);
}

// ---- tabs ----

void FatherTabWidget::AddNewTab()
{
    auto* launcher = new CNewtab(this);
    setCurrentIndex(CPageNames::InsertPage(this, count(), launcher, CPageNames::PageName(TAB_NEWTAB)));
    RecountTabs();
    RefreshTabBar();
    connect(launcher, SIGNAL(sig_TabOpen(tab_type)), this, SLOT(slot_TabOpen(tab_type)));
    slot_TabOpen(TAB_LIVEVIEW, 1);
}

void FatherTabWidget::RefreshTabBar()
{
    const Images& i = m_images;
    m_tabLimit = (width() - i.addtab.width() - i.tab_list.width() - i.title.width() - 130 - i.setting.width() -
                  i.user.width() - i.alarm_warning.width() - i.alarm_voice_on.width() - ClockWidth()) /
                 FatherTabBar::kTabWidth;
    m_tabLimit = qMax(1, m_tabLimit);
    m_visibleTabs = qMin(count(), m_tabLimit);
    m_bar->SetTabCount(m_visibleTabs);
    CGlobalContext* context = CGlobalContext::GetInstance();
    const bool onlyLauncher = count() == 1 && CPageNames::TabName(this, 0) == CPageNames::PageName(TAB_NEWTAB);
    QFile sheet(context->QssPath + (onlyLauncher ? "/newtabsheet.qss" : "/mystylesheet.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        m_bar->setStyleSheet(QString::fromUtf8(sheet.readAll()).replace(".*?", context->ResourcePath));
    update();
}

bool FatherTabWidget::PageAllowed(int kind) const
{
    // The launcher hides the tiles a user may not open; every other way in is checked here.
    static const QMap<int, int> rightsBits = {
        {TAB_LIVEVIEW, 0x8000}, {TAB_EVENT, 0x2000}, {TAB_PLAYBACK, 0x4000}, {TAB_EMAP, 0x0001},
        {TAB_LOG, 0x0100}, {TAB_DEVICECFG, 0x0040}, {TAB_USER, 0x0004}, {TAB_DEVICES, 0x0080},
        {TAB_TOURTASK, 0x0010}, {TAB_EVENTCFG, 0x0020}, {TAB_RECORDPLAN, 0x0008}, {TAB_SYSTEMCFG, 0x0002}};
    const auto bit = rightsBits.constFind(kind);
    return bit != rightsBits.constEnd() && (CGlobalContext::GetInstance()->MenuRights & *bit) != 0;
}

void FatherTabWidget::SwitchTabFromHost(int tab)
{
    if (PageAllowed(tab))
        slot_TabOpen(static_cast<tab_type>(tab), 0);
}

bool FatherTabWidget::OpenInto(QTabWidget* target, int kind, int index)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->TabOpened = false;
    if (kind == TAB_LIVEVIEW) {
        emit sig_previewown(CPageNames::LiveViewPrefix());
    } else if (kind == TAB_SYSTEMCFG) {
        // The settings dialog is built by the settings page; until then there is nothing to show.
        return false;
    } else if (CPageNames::IsPageKind(kind) && kind != TAB_NEWTAB) {
        emit sig_tabown(CPageNames::PageName(kind));
    } else {
        return false;
    }
    if (context->TabOpened || !PageAllowed(kind))
        return false;
    QWidget* page = nullptr;
    QString name;
    if (kind == TAB_LIVEVIEW) {
        const int screen = context->GetFreeScreenIndex();
        page = CGuiCenter::GetInstance()->GetLiveViewWidget(screen);
        name = CPageNames::PageName(TAB_LIVEVIEW, screen);
    } else {
        page = CGuiCenter::GetInstance()->GetPage(kind);
        name = CPageNames::PageName(kind);
    }
    if (!page)
        return false;
    CPageNames::InsertPage(target, qMax(0, index), page, name);
    return true;
}

void FatherTabWidget::slot_TabOpen(tab_type tabType, int type)
{
    const int current = currentIndex();
    const bool inserted = OpenInto(this, tabType, current);
    if (!CGlobalContext::GetInstance()->TabOpened) {
        if (inserted && type == 0 && current >= 0)
            removeTab(current + 1);
        setCurrentIndex(qMax(0, current));
    }
    RecountTabs();
    RefreshTabBar();
}

void FatherTabWidget::OpenDeviceConfig(long devId)
{
    slot_TabOpen(TAB_DEVICECFG, 1);
    // Selecting the device in the page's device tree waits for the device configuration page;
    // until then the tab shows the page kind's name.
    Q_UNUSED(devId);
}

void FatherTabWidget::slot_ShowRemoteConfigure(DEVICE_INFO* pInfo)
{
    if (!pInfo)
        return;
    OpenDeviceConfig(long(pInfo->ID));
}

void FatherTabWidget::RecountTabs()
{
    int open = count();
    for (ChildTabWidget* window : m_tearOffs)
        open += window ? window->count() : 0;
    CGlobalContext::GetInstance()->OpenTabCount = open;
}

bool FatherTabWidget::BringForward(QTabWidget* window, int index)
{
    if (index + 1 <= m_visibleTabs) {
        window->setCurrentIndex(index);
    } else {
        window->tabBar()->moveTab(index, 0);
        window->setCurrentIndex(0);
    }
    if (window == this && (windowState() & Qt::WindowActive))
        return true;
    window->setWindowState(Qt::WindowActive);
    window->activateWindow();
    return true;
}

void FatherTabWidget::slo_tabown(QString name)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->TabOpened)
        return;
    int found = CPageNames::FindTab(this, name);
    if (found >= 0) {
        context->TabOpened = BringForward(this, found);
        return;
    }
    for (ChildTabWidget* window : m_tearOffs) {
        if (!window || window->isHidden())
            continue;
        found = CPageNames::FindTab(window, name);
        if (found >= 0) {
            context->TabOpened = BringForward(window, found);
            return;
        }
    }
}

void FatherTabWidget::slo_previewown(QString name)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    bool open[CPageNames::kLiveViewPages] = {};
    for (int page = 0; page < CPageNames::kLiveViewPages; ++page) {
        const QString pageName = name + " " + QString::number(page + 1);
        open[page] = CPageNames::FindTab(this, pageName) >= 0;
        for (ChildTabWidget* window : m_tearOffs) {
            if (open[page] || !window || window->isHidden())
                break;
            open[page] = CPageNames::FindTab(window, pageName) >= 0;
        }
        context->ScreenInUse[page] = open[page];
    }
    if (!(open[0] && open[1] && open[2] && open[3]))
        return;
    context->TabOpened = false;
    slo_tabown(name + " 1");
}

void FatherTabWidget::RemoveSubTabSlot(int index)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (count() == 0) {
        if (context->OpenTabCount < kMaxOpenTabs)
            AddNewTab();
        return;
    }
    const bool several = count() >= 2;
    removeTab(index);
    if (several) {
        resize(width(), height() + 1);
        resize(width(), height() - 1);
    }
    // The count follows the tabs that are open, so the window is never left without a title bar.
    RecountTabs();
    if (count() == 0 && context->OpenTabCount < kMaxOpenTabs)
        AddNewTab();
    RefreshTabBar();
}

void FatherTabWidget::SetTabSelectedSlot()
{
    for (int k = 0; k < m_tabActions.size(); ++k) {
        if (!m_tabActions[k]->IsTriggered())
            continue;
        m_bar->moveTab(k + m_visibleTabs, 0);
        setCurrentIndex(0);
        m_dragging = false;
        RefreshTabBar();
        return;
    }
}

// ---- moving tabs between windows ----

int FatherTabWidget::TabStripHeight() const
{
    return m_bar->height();
}

bool FatherTabWidget::StripContains(const QWidget* window, const QPoint& pos) const
{
    return window->x() < pos.x() && pos.x() < window->x() + window->width() && window->y() < pos.y() &&
           pos.y() < window->y() + TabStripHeight();
}

void FatherTabWidget::MoveToFront(QTabWidget* source, int index, QTabWidget* target)
{
    const QIcon icon = source->tabIcon(index);
    const QString data = source->tabBar()->tabData(index).toString();
    const QString text = source->tabText(index);
    QWidget* page = source->widget(index);
    target->insertTab(0, page, text);
    target->tabBar()->setTabData(0, data);
    target->setTabIcon(0, icon);
    target->setCurrentIndex(0);
    target->setWindowState(Qt::WindowActive);
    target->activateWindow();
}

bool FatherTabWidget::OpenInHiddenTearOff(QTabWidget* source, int index, const QPoint& pos)
{
    for (ChildTabWidget* window : m_tearOffs) {
        if (!window->isHidden())
            continue;
        window->setGeometry(150, 120, 1024, 768);
        const QIcon icon = source->tabIcon(index);
        const QString data = source->tabBar()->tabData(index).toString();
        const QString text = source->tabText(index);
        const int at = window->addTab(source->widget(index), text);
        window->SetTabData(at, data);
        window->setTabIcon(at, icon);
        window->setCurrentIndex(0);
        window->move(pos);
        window->show();
        window->UpdateTabLayout();
        return true;
    }
    return false;
}

void FatherTabWidget::sloself_tabDrag(int index, QPoint pos)
{
    bool placed = false;
    for (ChildTabWidget* window : m_tearOffs) {
        if (window->isVisible() && StripContains(window, pos)) {
            MoveToFront(this, index, window);
            window->UpdateTabLayout();
            placed = true;
            break;
        }
    }
    if (!placed && OpenInHiddenTearOff(this, index, pos))
        TearOffAt(pos)->setWindowState(Qt::WindowActive);
    RefreshTabBar();
}

void FatherTabWidget::slo_tabDrag(int index, QPoint pos)
{
    auto* source = qobject_cast<ChildTabWidget*>(sender());
    if (!source)
        return;
    if (StripContains(this, pos)) {
        MoveToFront(source, index, this);
        RefreshTabBar();
        return;
    }
    for (ChildTabWidget* window : m_tearOffs) {
        if (window->isVisible() && StripContains(window, pos)) {
            MoveToFront(source, index, window);
            window->UpdateTabLayout();
            return;
        }
    }
    OpenInHiddenTearOff(source, index, pos);
}

void FatherTabWidget::slo_tabcount0()
{
    AddNewTab();
}

// ---- title bar ----

QRect FatherTabWidget::ElementRect(Element element) const
{
    const Images& i = m_images;
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int W = width();
    const int T = context->Top;
    const int B = m_bar->width();
    const int groupY = T + 5;
    const int settingX = W - 130 - i.setting.width();
    const int userX = settingX - i.user.width();
    const int alarmX = userX - i.alarm_warning.width();
    const bool allVisible = m_visibleTabs >= count();
    const int tabListX = B + i.title.width();
    const int addX = allVisible ? B + i.title.width() : tabListX + i.tab_list.width();
    switch (element) {
    case Close: return i.WindowButtonRect(CTitleImages::Close, W);
    case Max: return i.WindowButtonRect(CTitleImages::Max, W);
    case Restore: return i.WindowButtonRect(CTitleImages::Restore, W);
    case Min: return i.WindowButtonRect(CTitleImages::Min, W);
    case Cpu: return QRect(W - 130, groupY, i.cpu.width(), i.cpu.height());
    case Setting: return QRect(settingX, groupY, i.setting.width(), i.setting.height());
    case User: return QRect(userX, groupY, i.user.width(), i.user.height());
    case AlarmCount: return QRect(alarmX, groupY, i.alarm_warning.width(), i.alarm_warning.height());
    case AlarmVoice:
        return QRect(alarmX - i.alarm_voice_on.width(), groupY, i.alarm_voice_on.width(), i.alarm_voice_on.height());
    case AddTab: return QRect(addX, 0, i.addtab.width(), i.addtab.height());
    case TabList: return allVisible ? QRect() : QRect(tabListX, 0, i.tab_list.width(), i.tab_list.height());
    default: return QRect();
    }
}

int FatherTabWidget::ClockWidth() const
{
    if (!m_clock)
        return 0;
    // Room for "hh:mm:ss" in the font the label paints with, with a little air on both sides; the font never
    // changes, so it is measured once.
    static const int width =
        QFontMetrics(QFont(QString::fromUtf8("微软雅黑"))).horizontalAdvance(QStringLiteral("00:00:00")) + 12;
    return width;
}

QRect FatherTabWidget::ClockRect() const
{
    const QRect voice = ElementRect(AlarmVoice);
    const int height = voice.height() > 0 ? voice.height() : QFontMetrics(QFont()).height();
    const int width = ClockWidth();
    return QRect(voice.x() - width, voice.y(), width, height);
}

FatherTabWidget::Element FatherTabWidget::ElementAt(const QPoint& pos) const
{
    const bool maximised = CGlobalContext::GetInstance()->Maximised;
    for (Element element : {Close, maximised ? Restore : Max, Min, Cpu, Setting, User, AlarmCount, AlarmVoice,
                            AddTab, TabList})
        if (ElementRect(element).contains(pos))
            return element;
    return None;
}

void FatherTabWidget::paintEvent(QPaintEvent* event)
{
    if (m_bar->count() > 0) {
        const Images& i = m_images;
        CGlobalContext* context = CGlobalContext::GetInstance();
        const int H = m_bar->height();
        QPainter painter(this);
        painter.drawImage(QRect(0, 0, width(), H), i.blank);
        painter.drawRect(QRect(0, 0, i.title.width(), H));
        painter.drawImage(0, 0, i.title);
        const QRect add = ElementRect(AddTab);
        painter.drawImage(add.topLeft(), i.addtab);
        if (!ElementRect(TabList).isNull())
            painter.drawImage(ElementRect(TabList).topLeft(), i.tab_list);
        painter.drawImage(QRect(add.right() + 1, 0, width() - add.right() - 1, H), i.blank);
        painter.drawImage(ElementRect(Close).topLeft(), i.close);
        if (context->Maximised)
            painter.drawImage(ElementRect(Restore).topLeft(), i.reinstate);
        else
            painter.drawImage(ElementRect(Max).topLeft(), i.max);
        painter.drawImage(ElementRect(Min).topLeft(), i.min);
        painter.drawImage(ElementRect(Cpu).topLeft(), i.cpu);
        painter.drawImage(ElementRect(Setting).topLeft(), i.setting);
        painter.drawImage(ElementRect(User).topLeft(), i.user);
        painter.drawImage(ElementRect(AlarmCount).topLeft(), i.alarm_warning);
        painter.setPen(QColor(255, 255, 255, 255));
        const int events = context->EventUnhandled;
        painter.drawText(ElementRect(AlarmCount), Qt::AlignCenter, events > 99 ? "99+" : QString::number(events));
        painter.drawImage(ElementRect(AlarmVoice).topLeft(), context->AlarmSoundOn ? i.alarm_voice_on : i.alarm_voice_off);
        const std::pair<Element, const QImage*> hovered[] = {
            {AddTab, &i.addtab_pass}, {TabList, &i.tab_list_pass}, {Close, &i.close_pass}, {Max, &i.max_pass},
            {Restore, &i.reinstate_pass}, {Min, &i.min_pass}, {Setting, &i.setting_pass}, {User, &i.user_pass}};
        for (const auto& entry : hovered)
            if (entry.first == m_hovered && !ElementRect(entry.first).isNull())
                painter.drawImage(ElementRect(entry.first).topLeft(), *entry.second);
    }
    MyTabWidget::paintEvent(event);
}

void FatherTabWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && !CGlobalContext::GetInstance()->Maximised) {
        move(event->globalPos() - m_dragStart);
        return;
    }
    m_dragStart = event->pos();
    const Element element = ElementAt(event->pos());
    if (element != m_hovered) {
        m_hovered = element;
        ScheduleTip(element);
        update();
    }
    MyTabWidget::mouseMoveEvent(event);
}

void FatherTabWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return MyTabWidget::mousePressEvent(event);
    m_dragStart = event->pos();
    if (event->pos().y() < m_images.title.height() || event->pos().y() < m_bar->height())
        m_dragging = true;
    CGlobalContext* context = CGlobalContext::GetInstance();
    switch (ElementAt(event->pos())) {
    case AddTab:
        if (context->OpenTabCount < kMaxOpenTabs)
            AddNewTab();
        m_hovered = None;
        break;
    case TabList:
        OpenTabListMenu();
        break;
    case Close:
        m_dragging = false;
        on_closeBtn_clicked(true, true);
        return;
    case Max:
    case Restore:
        if (context->Maximised) {
            context->Maximised = false;
            showNormal();
            if (m_normalGeometry.isValid())
                setGeometry(m_normalGeometry);
            m_hovered = None;
        } else {
            context->Maximised = true;
            m_normalGeometry = geometry();
            if (context->Maxtype)
                showFullScreen();
            else
                showMaximized();
        }
        break;
    case Min:
        if (!isMinimized())
            setWindowState(Qt::WindowMinimized);
        m_dragging = false;
        m_hovered = None;
        break;
    case Setting:
        // Opening the settings needs the system-configuration right.
        if (PageAllowed(TAB_SYSTEMCFG))
            slot_TabOpen(TAB_SYSTEMCFG, 0);
        m_dragging = false;
        break;
    case User:
        OpenUserMenu();
        m_dragging = false;
        break;
    case AlarmVoice:
        context->AlarmSoundOn = !context->AlarmSoundOn;
        update();
        break;
    default:
        break;
    }
    MyTabWidget::mousePressEvent(event);
}

void FatherTabWidget::OpenTabListMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    qDeleteAll(m_tabActions);
    m_tabActions.clear();
    for (int index = m_visibleTabs; index < count(); ++index) {
        auto* action = new CAction(CPageNames::TabName(this, index), menu);
        m_tabActions << action;
        menu->addAction(action);
        connect(action, SIGNAL(triggered()), this, SLOT(SetTabSelectedSlot()));
    }
    connect(menu, &QObject::destroyed, this, [this] { m_tabActions.clear(); });
    menu->popup(mapToGlobal(QPoint(m_bar->width() + m_images.title.width(), m_bar->height() - 15)));
}

void FatherTabWidget::OpenUserMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString folder = CGlobalContext::GetInstance()->ResourcePath;
    const int frame = CGlobalContext::GetInstance()->Style == 1 ? 0 : 3;
    const std::pair<const char*, const char*> entries[] = {{LANGKEY("Main.Lock screen"), "/TabImages/lock.png"},
                                                           {LANGKEY("Main.Switch User"), "/TabImages/switchuser.png"},
                                                           {LANGKEY("Main.Help manual"), "/TabImages/Document.png"},
                                                           {LANGKEY("Main.About"), "/TabImages/about.png"}};
    const char* handlers[] = {SLOT(slo_Lock_click()), SLOT(slo_Switch_click()), SLOT(slo_Help_click()),
                           SLOT(slo_About_click())};
    for (int k = 0; k < 4; ++k) {
        const QPixmap strip(folder + entries[k].second);
        const int cell = strip.width() / 4;
        QAction* action = menu->addAction(QIcon(strip.copy(cell * frame, 0, cell, strip.height())), GetString(entries[k].first));
        connect(action, SIGNAL(triggered()), this, handlers[k]);
    }
    menu->popup(mapToGlobal(QPoint(ElementRect(User).x(), m_images.user.height() + 5)));
}

void FatherTabWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void FatherTabWidget::leaveEvent(QEvent* event)
{
    if (m_hovered != None) {
        m_hovered = None;
        update();
    }
    m_dragging = false;
    MyTabWidget::leaveEvent(event);
}

void FatherTabWidget::resizeEvent(QResizeEvent* event)
{
    MyTabWidget::resizeEvent(event);
    RefreshTabBar();
    if (m_clock) {
        m_clock->setGeometry(ClockRect());
        m_clock->show();
        m_clock->raise();
    }
}

void FatherTabWidget::closeEvent(QCloseEvent* event)
{
    QApplication::closeAllWindows();
    event->accept();
}

// ---- exit, lock, user switch, help, about ----

void FatherTabWidget::on_closeBtn_clicked(bool bExit, bool bShowTip)
{
    if (bShowTip) {
        CInformation box;
        box.SetText(GetString("Main.Are you sure to exit application?"));
        box.ShowCancelButton();
        if (box.exec() == 0)
            return;
    }
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->ExitAfterBackupArg = bExit;
    StopAllLocalRecords();
    // The exit goes on also when the client has no backup program to tell: the state was stale.
    if (context->BackupState != 0) {
        context->ExitAfterBackup = true;
        m_backup->QuitBackup();
    }
    QApplication::closeAllWindows();
    if (bExit)
        QCoreApplication::exit(kExitCode);
}

void FatherTabWidget::slo_Lock_click()
{
    CLockDialog dialog;
    dialog.resize(325, 169);
    dialog.setModal(true);
    dialog.exec();
}

void FatherTabWidget::RestartWithSameArguments()
{
    // The new instance needs this one's control-channel name, or it would end at once.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    hide();
    QCoreApplication::quit();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

void FatherTabWidget::slo_Switch_click()
{
    CInformation box;
    box.SetText(GetString("Main.Are you sure to switch user now?"));
    box.ShowCancelButton();
    if (box.exec() != 1)
        return;
    const QString path = CGlobalContext::GetInstance()->ConfigPath();
    if (!path.isEmpty()) {
        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("utf-8");
        settings.setValue("Login/AutoLogin", "flase");
    }
    m_backup->QuitBackup();
    RestartWithSameArguments();
}

void FatherTabWidget::slo_Help_click()
{
    const QString path = CGlobalContext::GetInstance()->ResourcePath + "/" + GetString("RURIVI USER MANUA.pdf");
    QDesktopServices::openUrl(QUrl("file:///" + QDir::toNativeSeparators(path)));
}

void FatherTabWidget::slo_About_click()
{
    CAboutDialog dialog;
    dialog.resize(325, 169);
    dialog.setModal(true);
    dialog.exec();
}

void FatherTabWidget::SavePreview()
{
    COrgDataStore::GetInstance()->SaveOnExit();
    QList<QTabWidget*> tearOffs;
    for (ChildTabWidget* window : m_tearOffs)
        tearOffs << window;
    CLastRunFiles::Save(this, tearOffs);
}

ChildTabWidget* FatherTabWidget::TearOffAt(const QPoint& topLeft) const
{
    for (ChildTabWidget* window : m_tearOffs)
        if (window->isVisible() && window->pos() == topLeft)
            return window;
    return m_tearOffs[0];
}

// ---- devices and groups ----

void FatherTabWidget::NotifyLoginList(uint32_t id, int devId)
{
    Inner_Msg_t msg{};
    msg.msgId = id;
    msg.msgKind = MsgKind_Notify;
    msg.devId = static_cast<uint32_t>(devId);
    SendLogicMsg(msg);
}

void FatherTabWidget::LoginOutDevice(int devId, int64_t loginHandle, int vendor)
{
    if (CPageHandlers::Get().loginOutDevice)
        CPageHandlers::Get().loginOutDevice(devId, loginHandle, vendor);
    else
        NotifyLoginList(206, devId);
}

int FatherTabWidget::AddDevice(DEVICE_INFO* device)
{
    const int id = COrgDataStore::GetInstance()->AddDevice(device);
    if (id <= 0)
        return -1;
    emit sig_AddDevice(id);
    CMonitorHandle::GetInstance()->NotifyAddDevice(id);
    return 0;
}

void FatherTabWidget::DelDevice(const DEVICE_INFO* device)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    const int id = device->ID;
    if (device->LoginHandle != 0 || store->GetDevLoginState(id) == 3)
        LoginOutDevice(id, device->LoginHandle, device->DevFac);
    emit sig_DelDevTreeItem(id, true);
    emit sig_DelDevice(id, device->OrgID);
    CMonitorHandle::GetInstance()->NotifyDelDevice(id);
    CMyThread::Sleep(5);
    store->DeleteDevice(id);
}

int FatherTabWidget::UpdateDevice(DEVICE_INFO* device)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    DEVICE_INFO* stored = store->GetDeviceInfo(device->ID);
    if (!stored)
        return -1;
    const DEVICE_INFO before = *stored;
    const int change = COrgDataStore::CompareDeviceInfo(*device, before);
    const int result = store->ModifyDevice(device->ID, device);
    if (result == 0) {
        emit sig_UpdateDevice(device->ID);
        // A refused change keeps the old settings, so the login stands.
        if (change == 1)
            CMonitorHandle::GetInstance()->NotifyModifyDevice(device->ID);
    }
    stored->Release();
    return result;
}

int FatherTabWidget::AddGroupOrg(ORG_INFO* org)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    if (store->GetOrgIdByName(org->OrgName) != 0)
        return -1;
    const int id = store->AddOrg(*org);
    if (id <= 0)
        return -1;
    emit sig_AddGroupOrg(id);
    return 0;
}

int FatherTabWidget::EditGroupOrg(ORG_INFO org)
{
    const int result = COrgDataStore::GetInstance()->ModifyOrg(org);
    if (result == 0)
        emit sig_EditGroupOrg(org.ID);
    return result;
}

int FatherTabWidget::DelGroupOrg(ORG_INFO org)
{
    qDebug("-------FatherTabWidget::DelGroupOrg lOrgID:%d szName:%s-----\n", org.ID, org.OrgName);
    COrgDataStore* store = COrgDataStore::GetInstance();
    std::list<ORG_DEVICE_ITEM> devices;
    // Logged out while the store still holds them, so the logic layer still finds their records.
    if (store->GetOrgDeviceTree(org.ID, devices) == 0)
        for (const ORG_DEVICE_ITEM& device : devices)
            if (device.LoginHandle > 0 || device.LoginState == 3)
                LoginOutDevice(device.DevID, device.LoginHandle, device.DevFac);
    store->RemoveOrgInfo(org.ID, true);
    if (org.TreeItem)
        emit sig_DelOrgItem(org.ID, true);
    emit sig_DelGroupOrg(org.ID);
    return 0;
}

// ---- daily clock synchronisation of the devices ----

bool FatherTabWidget::TimeSyncDue(const QDateTime& now)
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    if (!context->isCheck)
        return false;
    if (context->CheckDate != 0 && context->CheckDate != now.date().dayOfWeek())
        return false;
    return now.time().toString("hh:mm") == context->CheckTime;
}

int FatherTabWidget::SyncDeviceClocks()
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    int sent = 0;
    for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice()) {
        if (device->LoginHandle != 0) {
            Inner_Msg_t sync{};
            sync.msgId = 278;
            sync.msgKind = MsgKind_Notify;
            sync.devId = static_cast<uint32_t>(device->ID);
            SendLogicMsg(sync);
            ++sent;
        }
        device->Release();
    }
    return sent;
}

void FatherTabWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timeSyncTimer && TimeSyncDue(QDateTime::currentDateTime()))
        SyncDeviceClocks();
    MyTabWidget::timerEvent(event);
}

void FatherTabWidget::LoginDevice(int deviceId)
{
    CMonitorHandle::GetInstance()->LoginDevice(static_cast<uint32_t>(deviceId));
}

void FatherTabWidget::StopLocalRecordings()
{
    // The process ends right after: one pass, no waiting for the answers.
    LocalRecordStopPass();
}

// ---- the backup program ----

void FatherTabWidget::StartBackUp(bool timeRecord)
{
    if (CGlobalContext::GetInstance()->BackupState == 0)
        m_backup->StartProcess(timeRecord);
    emit sig_BackStatusChange();
}

void FatherTabWidget::PauseBackUp()
{
    if (CGlobalContext::GetInstance()->BackupState == 2)
        m_backup->PauseBackup();
    emit sig_BackStatusChange();
}

void FatherTabWidget::ContinueBackUp()
{
    const int32_t state = CGlobalContext::GetInstance()->BackupState;
    if (state == 1 || state == 3)
        m_backup->StartBackup();
    emit sig_BackStatusChange();
}

void FatherTabWidget::slot_SendBackUpProgress(int nType)
{
    switch (nType) {
    case 0: case 2: m_backup->StartProcess(true); break;
    case 1: m_backup->PauseBackup(); break;
    case 3: m_backup->QuitBackup(); break;
    case 4: m_backup->RestartBackup(); break;
    default: break;
    }
}

void FatherTabWidget::ShowBackupMessage(const QString& text)
{
    CInformation box;
    box.SetText(text);
    box.exec();
}
