/*
 * Runs the playback page: device and local tabs on the left, a grid of video windows on the right,
 * and separate dialogs for search results and downloads. Signals of the grid, panes and dialogs
 * become calls on the playback handle. Answers and notifications are posted to this widget's
 * thread and matched to a play by its id in the store before a window is touched. These paths
 * share the window records and the active window index in the global context. A time line of one
 * colour per second of the day links the search results to time playback.
 */
#include "CPlayBackWidget.h"

#include <cstring>
#include <ctime>

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "CDownloadDialog.h"
#include "CPlaybackFileNames.h"
#include "CPlaybackMenuwnd.h"
#include "CPlaybackPrompt.h"
#include "CSeachResultsDialog.h"
#include "CTimeClipDialog.h"
#include "DownloadTask.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CPlayWndInfo.h"
#include "app/CQueuedCall.h"
#include "app/ResultTexts.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CPlaybackHandle.h"
#include "logic/CPlaybackStore.h"
#include "logic/LogicMsgIds.h"
#include "widgets/CHintDialog.h"
#include "widgets/CIconButton.h"
#include "widgets/CMainWindowLink.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// A notification carries one of these in param2. The kind decides whether the play id is looked up
// among the file plays or the time plays of the store.
enum Kind : int32_t { kFilePlay = 0, kTimePlay = 1, kFileDownload = 2, kTimeDownload = 3 };
// The values of a window record's state that are told apart here. Past zooming and opening a file,
// commands from the window buttons need kRemote or kLocal.
enum WndState : int32_t { kIdle = 0, kRemote = 2, kLocal = 3 };
// The speed value a window goes back to once a seek has been answered.
constexpr int32_t kNormalSpeed = 1024;
// This and the next constant are the param1 values HandleNotify acts on itself; other events just
// pass through to the playback handle.
constexpr int kEventPosition = 3;
constexpr int kEventEnded = 7;
// A file play or download reporting this position is finished. Time playback does not use it and
// compares the reported second with the end of the play instead.
constexpr int kFileEnd = 10000;
// The status type sent to the download list when the ended event arrives for a download that is
// still in the store.
constexpr int kDownloadFailed = 4;

CPlaybackHandle* Handle()
{
    return CPlaybackHandle::GetInstance();
}

CPlaybackStore* Store()
{
    return CPlaybackStore::GetInstance();
}

uint32_t Now()
{
    return uint32_t(QDateTime::currentSecsSinceEpoch());
}

}  // namespace

// The order matters. StyleTabs needs the buttons and the stack made by BuildForm, and
// MakeConnections comes last because it connects the grid, both panes and both dialogs, which must
// exist by then.
CPlayBackWidget::CPlayBackWidget(QWidget* parent) : QWidget(parent), m_timeLine(kSecondsPerDay, CPlaybackHandle::kEmptyColour)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    QFile sheet(context->QssPath + QStringLiteral("/playbacksheet.qss"));
    QString style;
    // If the sheet cannot be opened, the style stays empty and the page is built without it.
    if (sheet.open(QIODevice::ReadOnly))
        style = QString::fromUtf8(sheet.readAll());
    // The pattern is a plain QString, so replace looks for these three characters literally and
    // does not treat them as a regular expression. They mark where the resource folder goes in the
    // sheet.
    setStyleSheet(style.replace(QStringLiteral(".*?"), context->ResourcePath));
    m_selectedColour = context->Style == 1 ? QStringLiteral("#ebebeb") : QStringLiteral("#000000");
    BuildForm();
    StyleTabs();
    m_results = new CSeachResultsDialog(this);
    m_results->resize(600, 400);
    m_grid->SetShowWndNo(kWindows);
    // This connection is made here and not in MakeConnections because the emit on the next line
    // must already reach the device pane.
    connect(this, &CPlayBackWidget::sig_ShowwndNo, m_devicePane, &CPlaybackMenuwnd::slot_ShowWndNo);
    emit sig_ShowwndNo(kWindows);
    for (int window = 0; window < kWindows; ++window) {
        // winId makes Qt create the native window if there is none yet, so the handle registered
        // under this index is one that video can be drawn into.
        auto* video = static_cast<QWidget*>(m_grid->GetHWND(window));
        if (video)
            context->SetPlaybackWndWidget(video, uint64_t(video->winId()), window);
    }
    // Made without a parent so that it is a window of its own. Qt's parent ownership therefore
    // does not free it, and the destructor has to.
    m_download = new CDownloadDialog(nullptr);
    m_download->resize(750, 500);
    m_grid->ResetWnd(0);
    m_results->SetConditionBlock(m_devicePane->ConditionBlock());
    MakeConnections();
}

CPlayBackWidget::~CPlayBackWidget()
{
    delete m_download;
}

void CPlayBackWidget::BuildForm()
{
    setObjectName(QStringLiteral("CPlayBackWidget"));
    setWindowTitle(QStringLiteral("CPlayBackWidget"));
    resize(856, 558);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    outer->addWidget(central);
    auto* row = new QHBoxLayout(central);
    row->setSpacing(0);
    row->setContentsMargins(1, 1, 1, 1);
    auto* left = new QWidget(central);
    left->setObjectName(QStringLiteral("widget"));
    left->setFixedWidth(210);
    auto* column = new QVBoxLayout(left);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    m_btnDevice = new CIconButton(left);
    m_btnDevice->setObjectName(QStringLiteral("btnDevice"));
    m_btnDevice->setFixedHeight(40);
    m_btnDevice->setText(Tr("PlayBack.Device"));
    m_btnLocal = new CIconButton(left);
    m_btnLocal->setObjectName(QStringLiteral("btnLocal"));
    m_btnLocal->setFixedHeight(40);
    m_btnLocal->setText(Tr("PlayBack.Local"));
    tabs->addWidget(m_btnDevice);
    tabs->addWidget(m_btnLocal);
    column->addLayout(tabs);
    m_stack = new QStackedWidget(left);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto* devicePage = new QWidget;
    devicePage->setObjectName(QStringLiteral("DevicePage"));
    auto* localPage = new QWidget;
    localPage->setObjectName(QStringLiteral("LocalPage"));
    // The order of adding fixes the page numbers, device 0 and local 1, which StyleTabs passes to
    // setCurrentIndex.
    m_stack->addWidget(devicePage);
    m_stack->addWidget(localPage);
    column->addWidget(m_stack);
    row->addWidget(left);
    auto* right = new QWidget(central);
    right->setObjectName(QStringLiteral("widget_2"));
    row->addWidget(right);

    auto* deviceLayout = new QGridLayout(devicePage);
    deviceLayout->setContentsMargins(0, 0, 0, 0);
    m_devicePane = new CPlaybackMenuwnd(this, CPlaybackMenuwnd::kDevicePane);
    deviceLayout->addWidget(m_devicePane, 0, 0);
    auto* localLayout = new QGridLayout(localPage);
    localLayout->setContentsMargins(0, 0, 0, 0);
    m_localPane = new CPlaybackMenuwnd(this, CPlaybackMenuwnd::kLocalPane);
    localLayout->addWidget(m_localPane, 0, 0);

    auto* gridLayout = new QGridLayout(right);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    m_grid = new CTessela(this, WND_TYPE_PLAYBACK, kWindows);
    gridLayout->addWidget(m_grid, 0, 0);
}

// Derives the icons, plates, text colours and visible page from m_deviceTab alone, so it has to be
// called after each change of that flag.
void CPlayBackWidget::StyleTabs()
{
    const QString skin = CGlobalContext::GetInstance()->ResourcePath;
    // The hover rule uses the selected colour for both tabs, so an unselected tab lights up under
    // the mouse.
    auto sheet = [&](const char* plate, const QString& colour) {
        return QStringLiteral("QPushButton{border-image: url(") + skin + QString::fromLatin1(plate) +
               ");color:" + colour + ";}QPushButton:hover{color:" + m_selectedColour + ";}";
    };
    m_btnDevice->setIcon(QIcon(skin + (m_deviceTab ? "/Playback/TreeDevice_n.png" : "/Playback/TreeDevice_d.png")));
    m_btnLocal->setIcon(QIcon(skin + (m_deviceTab ? "/Playback/TreeLocal_d.png" : "/Playback/TreeLocal_n.png")));
    m_btnDevice->setStyleSheet(m_deviceTab ? sheet("/Playback/checktab.png", m_selectedColour)
                                           : sheet("/Playback/unchecktab.png", m_unselectedColour));
    m_btnLocal->setStyleSheet(m_deviceTab ? sheet("/Playback/unchecktab.png", m_unselectedColour)
                                          : sheet("/Playback/checktab.png", m_selectedColour));
    m_stack->setCurrentIndex(m_deviceTab ? 0 : 1);
}

// The widget also connects signals to its own slots. With Qt's default connection type, an emit
// from another thread is queued to the thread of the receiver, which lets ResetWndBtnStatus and
// FlushDownLoadStatus just emit and leave the widgets to the slots.
void CPlayBackWidget::MakeConnections()
{
    connect(m_btnDevice, &QPushButton::clicked, this, &CPlayBackWidget::btnDeviceOrbtnLocal_click);
    connect(m_btnLocal, &QPushButton::clicked, this, &CPlayBackWidget::btnDeviceOrbtnLocal_click);
    // The main window is known here as a plain QObject, so the connection is made by signature
    // text. A renamed signal or slot would still compile and show up as a failed connect at run
    // time. Without a main window these two links are left out.
    if (QObject* main = CMainWindowLink::Get()) {
        connect(main, SIGNAL(sig_PlaybackEnableRefresWnd(int, bool)), this, SLOT(slot_OnRefreshWnd(int, bool)));
        connect(main, SIGNAL(sig_SetToolBtnEnable(bool, bool)), this, SLOT(slot_SetToolBtnEnable(bool, bool)));
    }
    connect(m_grid, &CTessela::sig_btnDownload_click, this, &CPlayBackWidget::slo_btnDownload_click);
    connect(this, &CPlayBackWidget::sig_btnDownload_click, this, &CPlayBackWidget::slo_btnDownload_click);
    connect(m_results, &CSeachResultsDialog::sig_btnDownload_click, this, &CPlayBackWidget::slo_btnDownload_click);
    connect(m_grid, &CTessela::sig_activeWnd, this, &CPlayBackWidget::slot_onActiveWnd);
    connect(m_grid, &CTessela::sig_SliderMoved, this, &CPlayBackWidget::slot_SliderMoved);
    connect(m_grid, &CTessela::sig_VoiceChanged, this, &CPlayBackWidget::slot_VoiceChange);
    connect(m_grid, &CTessela::sig_OnWndBtnClick, this, &CPlayBackWidget::slot_BtnClicked);
    connect(m_grid, &CTessela::sig_OnRightMouseClick, this, &CPlayBackWidget::slot_OnRBtnWnd);
    connect(m_grid, &CTessela::sig_RectanglePoint, this, &CPlayBackWidget::slot_RectanglePoint);
    connect(m_grid, &CTessela::sig_SelectRegion, this, &CPlayBackWidget::slot_PlaybackRange);
    connect(m_grid, &CTessela::sig_TimerSliderdbClicked, this, &CPlayBackWidget::slot_StartTimePlayback);
    connect(m_grid, &CTessela::sig_TimerSliderReleased, this, &CPlayBackWidget::slot_SeekTimePlayback);
    connect(m_grid, &CTessela::sig_DbClickWnd, this, &CPlayBackWidget::slot_DbClickWnd);
    connect(this, &CPlayBackWidget::sig_SetSpeedInfo, this, &CPlayBackWidget::slot_SetSpeedInfo);
    connect(this, &CPlayBackWidget::sig_SetWndBtnStatus, this, &CPlayBackWidget::slot_SetWndBtnStatus);
    connect(this, &CPlayBackWidget::sig_Messagebox, this, &CPlayBackWidget::slot_Messagebox);
    connect(this, &CPlayBackWidget::sig_ResetWndBtnStatus, this, &CPlayBackWidget::slot_ResetWndBtnStatus);
    connect(this, &CPlayBackWidget::sig_SetWndMessage, this, &CPlayBackWidget::slot_SetWndMessage);
    connect(this, &CPlayBackWidget::sig_ClearSearchResult, m_results, &CSeachResultsDialog::slot_ClearResult);
    connect(this, &CPlayBackWidget::sig_ShowDevRecords, m_results, &CSeachResultsDialog::slot_InsertRecords);
    connect(this, &CPlayBackWidget::sig_FlushDownLoadStatus, this, &CPlayBackWidget::slot_FlushDownLoadStatus);
    connect(this, &CPlayBackWidget::sig_wndPose, this, &CPlayBackWidget::slot_SetWndPose);
    connect(m_devicePane, &CPlaybackMenuwnd::sig_Searched, m_results, &CSeachResultsDialog::slot_onSearched);
    connect(m_devicePane, &CPlaybackMenuwnd::sig_Searched, this, &CPlayBackWidget::slot_onSearched);
    connect(m_devicePane, &CPlaybackMenuwnd::sig_ShowSearchResults, this, &CPlayBackWidget::slot_ShowSearchResult);
    connect(m_devicePane, &CPlaybackMenuwnd::sig_MultiChecked, m_results, &CSeachResultsDialog::slot_onMultiChecked);
    connect(m_devicePane, &CPlaybackMenuwnd::sig_chanelListChange, m_results, &CSeachResultsDialog::slot_chanelListChange);
    connect(m_devicePane, &CPlaybackMenuwnd::sig_chanelListChange, this, &CPlayBackWidget::slot_chanelListChange);
    connect(m_localPane, &CPlaybackMenuwnd::sig_ShowSearchResults, this, &CPlayBackWidget::slot_ShowSearchResult);
    connect(m_localPane, &CPlaybackMenuwnd::sig_setWndPose, this, &CPlayBackWidget::slot_SetWndPose);
    // One signal is chained to another, so a clear asked for by the local pane reaches the result
    // dialog by the same way as a clear after an empty device search.
    connect(m_localPane, &CPlaybackMenuwnd::sig_ClearResult, this, &CPlayBackWidget::sig_ClearSearchResult);
    connect(m_localPane, &CPlaybackMenuwnd::sig_Searched, m_results, &CSeachResultsDialog::slot_onSearched);
    connect(m_localPane, &CPlaybackMenuwnd::sig_InsertRecords, m_results, &CSeachResultsDialog::slot_InsertRecords);
    connect(m_results, &CSeachResultsDialog::sig_startfilePlayback, this, &CPlayBackWidget::slot_StartFilePlayback);
    connect(m_results, &CSeachResultsDialog::sig_ShowDevQueryResult, m_devicePane,
            &CPlaybackMenuwnd::slot_ShowLastQueryResult);
    connect(m_download, &CDownloadDialog::sig_OpenDownFile, this, &CPlayBackWidget::slot_OpenDownFile);
    // The handle can change the active window too. It uses the same slot as a click in the grid,
    // so sound, buttons and view follow in both cases.
    connect(Handle(), &CPlaybackHandle::sig_activeWnd, this, &CPlayBackWidget::slot_onActiveWnd);
}

// Entries of the pump thread ------------------------------------------------------------------

int CPlayBackWidget::OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    // Both messages are captured by value, since the references belong to the calling thread and
    // may be gone when the queued call runs. The 0 goes back before the answer has been handled.
    PostQueuedCall(this, [this, request, response] { HandleAck(request, response); });
    return 0;
}

void CPlayBackWidget::OnLogicMsgNotify(const Inner_Msg_t& msg)
{
    // The page handles the event first, so it looks up the play in the store before the handle has
    // been given the message. Both run in one queued call and keep this order.
    PostQueuedCall(this, [this, msg] {
        HandleNotify(msg);
        Handle()->OnLogicMsgNotify(msg);
    });
}

void CPlayBackWidget::SetWndMessage(int window, const QString& text)
{
    // The state is read when the queued call runs and not when the text was sent. A window that
    // has become idle in between gets an empty text and not a message of its former play.
    PostQueuedCall(this, [this, window, text] {
        CPlayWndInfo* record = Record(window);
        emit sig_SetWndMessage(window, record && record->state != kIdle ? text : QString());
    });
}

void CPlayBackWidget::ResetWndBtnStatus(int window)
{
    // Indexes outside 0 to kWindows - 1 are dropped without a signal.
    if (window >= 0 && window < kWindows)
        emit sig_ResetWndBtnStatus(window);
}

void CPlayBackWidget::FlushDownLoadStatus(unsigned long playId, int type, const QString& text)
{
    emit sig_FlushDownLoadStatus(playId, type, text);
}

// Passes the task to the download list. When the result is false the task still belongs to the
// caller, which must delete it, as ClipTimePlayback does.
bool CPlayBackWidget::AddDownloadTask(DownloadTask* task)
{
    return m_download->AddTask(task);
}

// Calls the grid directly and does not go through a signal, so it has to be called on the thread
// of the widgets.
void CPlayBackWidget::SetWndBtnState(int window, Btn_type_EX button, int state)
{
    if (window >= 0 && window < kWindows)
        m_grid->SetWndBtnState(window, button, state);
}

// The result can be null and has to be tested before use.
CPlayWndInfo* CPlayBackWidget::Record(int window) const
{
    return CGlobalContext::GetInstance()->GetPlaybackWndInfo(window);
}

// While a time list is active, the stop, pause, speed and slider commands are spread over all
// windows and not kept to the one that was clicked.
bool CPlayBackWidget::IsMultiPlaying() const
{
    return Handle()->IsTimeListActive();
}

// Answers ---------------------------------------------------------------------------------------

void CPlayBackWidget::HandleAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    // The kind of answer is taken from the request. The seek case needs nothing from the response,
    // as the window numbers are in the request too.
    switch (request.msgId) {
    case MSG_SEARCH_RECORDS: OnQueryRecordAck(request, response); break;
    case MSG_OPEN_PLAYBACK:
    case MSG_STOP_PLAYBACK: Handle()->OnLogicMsgAck(request, response); break;
    case MSG_SEEK_PLAYBACK: OnSeekAck(request); break;
    default: break;
    }
}

// A seek puts playback back to normal speed, so the record and the shown speed are reset together.
// The request names the window in value2 and a second one in param4, which gets just the speed.
void CPlayBackWidget::OnSeekAck(const Inner_Msg_t& request)
{
    const int window = request.value2;
    if (CPlayWndInfo* record = Record(window)) {
        record->speed = kNormalSpeed;
        record->playState = 1;
        record->waiting = false;
        emit sig_SetSpeedInfo(window, kNormalSpeed);
        emit sig_SetWndBtnStatus(window, BTN_PLAY_PAUSE, 0);
    }
    if (CPlayWndInfo* second = Record(request.param4)) {
        second->speed = kNormalSpeed;
        emit sig_SetSpeedInfo(request.param4, kNormalSpeed);
    }
}

// Handles the answer to one search: finds the search condition by its id, cleans up or shows the
// result, and then lets the device pane send the next query of a search over several channels.
void CPlayBackWidget::OnQueryRecordAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    const uint32_t queryId = uint32_t(request.param1);
    RECORD_QUERY_COND condition{};
    // Stays true when the condition is no longer in the store, so the remaining device queries are
    // still sent at the end.
    bool deviceSearch = true;
    if (Store()->GetQueryCondition(queryId, &condition) == 0) {
        m_currentDevice = condition.devID;
        m_currentChannel = condition.channelNo;
        // The length is bounded by the array, because an address that fills the field would have
        // no terminating zero to stop at.
        const QString address = QString::fromUtf8(condition.ip, int(strnlen(condition.ip, sizeof condition.ip)));
        deviceSearch = condition.nSource == 0;
        // A device answer with another id than the last query belongs to a search that has been
        // overtaken. Its entries are removed from the store, searching is enabled again and no
        // further query is sent from here.
        if (deviceSearch && queryId != m_devicePane->LastQueryId()) {
            Store()->DelQueryCondition(queryId);
            Store()->DelRecordResult(queryId);
            m_devicePane->EmitEnableSearch(true);
            return;
        }
        // Channels count from 0 in the condition and from 1 for the user, so channelNo 0 is shown
        // as 1 after the colon.
        const QString where = address + ":" + QString::number(condition.channelNo + 1);
        VG_Record_Result_Info result{};
        // A failed query and one without a stored result have their condition and result removed.
        // An empty result is not removed; it clears the list and the time line and is reported
        // with the address and channel.
        if (response.result != 0) {
            Store()->DelQueryCondition(queryId);
            Store()->DelRecordResult(queryId);
            emit sig_Messagebox(where + Tr("PlayBack.Query Failed!"));
        } else if (Store()->GetRecordResult(queryId, &result) != 0) {
            Store()->DelQueryCondition(queryId);
            Store()->DelRecordResult(queryId);
        } else if (result.count == 0) {
            emit sig_ClearSearchResult();
            ClearTimeLine();
            m_grid->SetTimerPeriod(m_timeLine.data());
            emit sig_Messagebox(where + Tr(condition.bPicture ? "PlayBack.No Picture!" : "PlayBack.No record!"));
        } else if (deviceSearch && queryId == m_devicePane->GetQueryId(0, false)) {
            ShowRecordResult(result);
        }
    }
    // Reached after a failed or empty answer as well, so one channel without recordings does not
    // hold up the channels behind it. Local searches have no such queue.
    if (deviceSearch)
        m_devicePane->SendNextQuery();
}

void CPlayBackWidget::ClearTimeLine()
{
    std::fill(m_timeLine.begin(), m_timeLine.end(), CPlaybackHandle::kEmptyColour);
}

// Lists the records, then draws them on the time line unless the active window is playing another
// channel by time. In that case the line on screen belongs to that play and is left alone.
void CPlayBackWidget::ShowRecordResult(const VG_Record_Result_Info& result)
{
    emit sig_ShowDevRecords(result);
    CPlayWndInfo* active = Record(CGlobalContext::GetInstance()->ActivePlaybackWnd);
    bool keep = false;
    if (active && active->state == kRemote && active->timePlayback) {
        if (!active->IsSameChannel(uint32_t(m_currentDevice), m_currentChannel))
            return;
        keep = true;
    }
    // The line is emptied first because FillTimeLine lays the new records over what is there, and
    // colours of the former result would remain between them.
    ClearTimeLine();
    CPlaybackHandle::FillTimeLine(m_timeLine.data(), result);
    // The window playing this channel is given the new line too, since slot_onActiveWnd shows the
    // line of the record when the window is selected again.
    if (keep)
        active->SetTimeLine(m_timeLine.data());
    m_grid->SetTimerPeriod(m_timeLine.data());
}

// Redraws from the stored result of the given query, so changing the channel sends nothing to a
// device.
void CPlayBackWidget::slot_chanelListChange(long, int, QDateTime, QDateTime, int queryId)
{
    VG_Record_Result_Info result{};
    Store()->GetRecordResult(uint32_t(queryId), &result);
    ShowRecordResult(result);
}

void CPlayBackWidget::HandleNotify(const Inner_Msg_t& msg)
{
    if (msg.param1 == kEventPosition)
        OnPlaybackPosition(msg);
    else if (msg.param1 == kEventEnded)
        OnPlaybackEnded(msg);
}

// Closes the play or download that an ended event names. The id arrives in devId and is looked up
// first, so an event for a play that has left the store does nothing.
void CPlayBackWidget::OnPlaybackEnded(const Inner_Msg_t& msg)
{
    const uint32_t playId = msg.devId;
    switch (msg.param2) {
    case kFilePlay:
        if (Store()->FindFilePlayInfo(playId))
            Handle()->StopPlaybackByRecordFile(playId, true, -1, 0, false);
        break;
    case kFileDownload:
        if (Store()->FindFilePlayInfo(playId)) {
            // The reason is reported before the stop, while the download is still in the store
            // under this id. The time download below keeps the same order.
            FlushDownLoadStatus(playId, kDownloadFailed, toolFuction::GetMsgResultText(msg));
            Handle()->StopDownLoadByRecordFile(playId);
        }
        break;
    case kTimePlay:
        if (Store()->FindTimePlayInfo(playId))
            Handle()->StopPlaybackByTime(playId, 0, false);
        break;
    case kTimeDownload:
        if (Store()->FindTimePlayInfo(playId)) {
            FlushDownLoadStatus(playId, kDownloadFailed, toolFuction::GetMsgResultText(msg));
            Handle()->StopDownLoadByTime(playId);
        }
        break;
    default: break;
    }
}

// Moves the slider or the download progress and ends a play that has reached its end. The position
// in value1 is on the file scale for files and a time in seconds for time playback. Downloads
// carry their total in value2.
void CPlayBackWidget::OnPlaybackPosition(const Inner_Msg_t& msg)
{
    const uint32_t playId = msg.devId;
    const int position = msg.value1;
    const int active = CGlobalContext::GetInstance()->ActivePlaybackWnd;
    switch (msg.param2) {
    case kFilePlay: {
        const Series_Play_Info_t* info = Store()->FindFilePlayInfo(playId);
        CPlayWndInfo* record = info ? Record(int(info->window)) : nullptr;
        // The window may have gone on to another play since the message was sent. Comparing the
        // ids keeps a late position from moving the slider of the new play.
        if (!record || record->playId != playId)
            return;
        const int window = int(info->window);
        // After a seek, old positions could pull the slider back, so more than 2 seconds must
        // pass. With a seek at second 100, positions at 101 and 102 are ignored and the one at 103
        // is shown. A seekTime of 0 means no wait, and the 3 just passes the test. If the clock is
        // set back, the unsigned difference wraps to a large number and passes too.
        const uint32_t sinceSeek = record->seekTime == 0 ? 3 : Now() - record->seekTime;
        if (window == active && !record->waiting && sinceSeek > 2) {
            record->seekTime = 0;
            emit sig_wndPose(window, (unsigned long)position, false);
        }
        if (position == kFileEnd) {
            // fileIndex counts from 0. With three files, index 0 gives 1, so more files follow,
            // while index 2 gives 3 and the series is over.
            const bool last = size_t(info->fileIndex + 1) >= info->records.size();
            Handle()->StopPlaybackByRecordFile(playId, last, -1, 0, false);
        }
        return;
    }
    case kFileDownload: {
        const Series_Play_Info_t* info = Store()->FindFilePlayInfo(playId);
        if (!info)
            return;
        // A file that is fetched to be opened has no progress shown in the download dialog. It is
        // just stopped when complete.
        if (info->openWhenDownloaded) {
            if (position == kFileEnd)
                Handle()->StopDownLoadByRecordFile(playId);
            return;
        }
        // Going through uint32_t keeps a total above 2147483647 positive. A value2 of -1 becomes
        // 4294967295 and is not sign-extended where unsigned long has 64 bits.
        m_download->EmitDownLoadPose(playId, position, (unsigned long)uint32_t(msg.value2));
        return;
    }
    case kTimePlay: {
        const Time_Play_Info_t* info = Store()->FindTimePlayInfo(playId);
        CPlayWndInfo* record = info ? Record(int(info->window)) : nullptr;
        if (!record || record->playId != playId)
            return;
        if (int(info->window) == active && !record->waiting)
            emit sig_wndPose(int(info->window), (unsigned long)uint32_t(position), true);
        // The slider has been moved before this, so it still shows the last second when the play
        // is stopped.
        if (uint32_t(position) == info->end)
            Handle()->StopPlaybackByTime(playId, 0, false);
        return;
    }
    case kTimeDownload:
        if (Store()->FindTimePlayInfo(playId))
            m_download->EmitDownLoadPose(playId, position, (unsigned long)uint32_t(msg.value2));
        return;
    default: return;
    }
}

// Thin slots ------------------------------------------------------------------------------------

void CPlayBackWidget::slot_SetSpeedInfo(int window, int speed) { m_grid->SetSpeedInfo(window, speed); }
void CPlayBackWidget::slot_SetWndBtnStatus(int window, Btn_type_EX button, int state) { m_grid->SetWndBtnState(window, button, state); }
void CPlayBackWidget::slot_ResetWndBtnStatus(int window) { m_grid->ResetWnd(window); }
void CPlayBackWidget::slot_SetWndMessage(int window, QString text) { m_grid->SetMessage(window, text); }
// A search brings the time line back, whichever view was on before.
void CPlayBackWidget::slot_onSearched(long, int, QString, int) { m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_TIME); }
void CPlayBackWidget::slot_SetToolBtnEnable(bool buttons, bool audio) { m_grid->SetToolBtnEnable(buttons, audio); }
void CPlayBackWidget::slot_RectanglePoint(int window, QPoint from, QPoint to) { Handle()->RectanglePoint(window, from, to); }
void CPlayBackWidget::slot_VoiceChange(int window, int value) { Handle()->SetVolume(window, value); }

void CPlayBackWidget::slot_FlushDownLoadStatus(unsigned long playId, int type, QString text)
{
    m_download->FlushDownLoadStatus(playId, type, text);
}

void CPlayBackWidget::slot_PlaybackRange(int window, QPoint from, QPoint to)
{
    Handle()->PlaybackRange(window, from, to, QPoint(m_grid->width(), m_grid->height()));
}

// A file position goes straight to the progress bar. A time position is turned into local time of
// day and its date is dropped, because the time slider covers a single day.
void CPlayBackWidget::slot_SetWndPose(int window, unsigned long position, bool byTime)
{
    if (!byTime) {
        m_grid->SetProgressValue(window, int(position));
        return;
    }
    const QTime time = QDateTime::fromSecsSinceEpoch(qint64(position)).time();
    short hour = short(time.hour()), minute = short(time.minute()), second = short(time.second());
    m_grid->SetTimerSliderPose(hour, minute, second);
}

void CPlayBackWidget::slot_Messagebox(QString text)
{
    CPlaybackPrompt::Inform(nullptr, text);
    setWindowState(windowState() | Qt::WindowActive);
    activateWindow();
}

void CPlayBackWidget::slo_btnDownload_click()
{
    m_download->show();
    m_download->setWindowState(m_download->windowState() | Qt::WindowActive);
    m_download->activateWindow();
}

void CPlayBackWidget::slot_ShowSearchResult()
{
    // The 200 is half of the 400 pixels of height given to the dialog in the constructor.
    m_results->move(x() + width() / 2, y() + height() / 2 - 200);
    m_results->show();
    m_results->setWindowState(m_results->windowState() | Qt::WindowActive);
    m_results->activateWindow();
}

void CPlayBackWidget::slot_OnRefreshWnd(int window, bool enable)
{
    CPlayWndInfo* record = Record(window);
    // A window whose playState is 2 keeps its present refresh setting, whatever the main window
    // asks for.
    if (window < 0 || window >= kWindows || (record && record->playState == 2))
        return;
    m_grid->EnableRefresh(window, enable);
}

void CPlayBackWidget::btnDeviceOrbtnLocal_click()
{
    // Both tab buttons share this slot, which flips the flag without asking which one was pressed.
    // The view is updated afterwards because an idle window takes its view from the selected tab.
    m_deviceTab = !m_deviceTab;
    StyleTabs();
    UpdatePlaybackViewType();
}

// The active window -------------------------------------------------------------------------------

void CPlayBackWidget::slot_onActiveWnd(int window)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    // The old index is kept before it is overwritten, as the sound of that window still has to be
    // switched off below.
    m_previousActive = context->ActivePlaybackWnd;
    context->ActivePlaybackWnd = window;
    CPlayWndInfo* record = Record(window);
    if (record && record->state == kIdle) {
        Handle()->SwitchSound(window, false);
        m_grid->SetWndBtnState(window, BTN_AUDIO, 0);
        m_grid->ResetWnd(window);
    } else if (record) {
        // Sound follows the active window: the former one is muted and the new one is switched on
        // if its record says so. While TalkDevice is not 0, the sound of both is left alone.
        if (context->TalkDevice == 0) {
            Handle()->SwitchSound(m_previousActive, false);
            m_grid->SetWndBtnState(window, BTN_AUDIO, 0);
            if (record->soundOn) {
                Handle()->SwitchSound(window, true);
                m_grid->SetWndBtnState(window, BTN_AUDIO, 1);
                m_grid->SetVoiceValue(window, Handle()->GetVolume(window));
            }
        }
        if (record->state == kRemote && record->timeLine) {
            m_grid->SetTimerPeriod(record->timeLine);
            m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_TIME);
        } else {
            m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_FILE);
        }
        // The play button takes 0 while playState is 1, and 1 otherwise. The list branch of
        // slot_BtnClicked uses the same mapping.
        m_grid->SetWndBtnState(record->wndIndex, BTN_PLAY_PAUSE, record->playState == 1 ? 0 : 1);
        m_grid->SetWndBtnState(record->wndIndex, BTN_LOCAL_RECORD, record->localRecording ? 1 : 0);
        m_grid->SetToolBtnEnable(true, record->audioEnabled);
        const Series_Play_Info_t* file = Store()->FindFilePlayInfo(record->playId);
        // For these two playSdk values the record button gets -1 and neither on nor off. This has
        // to follow the line that sets it from localRecording, which would otherwise overwrite it.
        if (file && (file->playSdk == 4 || file->playSdk == 9))
            m_grid->SetWndBtnState(record->wndIndex, BTN_LOCAL_RECORD, -1);
    }
    // This call has the last word on the view. A remote window that plays by file but still has a
    // time line was put into the time view above and moves to the file view here.
    UpdatePlaybackViewType();
}

// A window that is playing decides the view by its own kind of play. An idle one follows the tab:
// time line for devices, file progress for local files. The source handed to the result dialog is
// 1 just for an idle window on the local tab and 0 otherwise.
void CPlayBackWidget::UpdatePlaybackViewType()
{
    CPlayWndInfo* record = Record(CGlobalContext::GetInstance()->ActivePlaybackWnd);
    PlaybackViewType view = PLAYBACK_VIEW_TIME;
    int source = 0;
    if (record) {
        if (record->state == kRemote)
            view = record->timePlayback ? PLAYBACK_VIEW_TIME : PLAYBACK_VIEW_FILE;
        else if (record->state == kLocal)
            view = PLAYBACK_VIEW_FILE;
        else if (!m_deviceTab) {
            view = PLAYBACK_VIEW_FILE;
            source = 1;
        }
    }
    m_grid->ChangePlaybackViewType(view);
    m_results->SetRecordSource(source);
}

// Time playback -----------------------------------------------------------------------------------

int CPlayBackWidget::LayoutFor(int n)
{
    // Gives the smallest layout with room for n windows, out of the sizes the layout buttons
    // offer: 3 gives 4, 5 gives 6, 7 gives 8. Anything above 8 gives 9.
    if (n <= 1)
        return 1;
    if (n <= 4)
        return 4;
    if (n <= 6)
        return 6;
    if (n <= 8)
        return 8;
    return 9;
}

// Layout changes go through here so that the grid and the device pane, which listens to the
// signal, work with the same number of windows.
void CPlayBackWidget::SetLayout(int count)
{
    m_grid->SetShowWndNo(count);
    emit sig_ShowwndNo(count);
}

// Runs on a double click on the time slider. A window already playing by time is moved to the
// chosen time. Otherwise, on the device tab, a new play is started from the channels of the device
// pane, one window for one channel or a list for several.
void CPlayBackWidget::slot_StartTimePlayback()
{
    const int active = CGlobalContext::GetInstance()->ActivePlaybackWnd;
    CPlayWndInfo* record = Record(active);
    if (!record) {
        emit sig_Messagebox(Tr("PlayBack.Please select one Window!"));
        return;
    }
    const bool remoteByTime = record->state == kRemote || record->timePlayback;
    if (IsMultiPlaying()) {
        if (remoteByTime) {
            slot_SeekTimePlayback(active);
            m_grid->SetToolBtnEnable(true, true);
        } else {
            // The list is running but the active window has no part in it. Everything is stopped
            // and nothing new starts in this call; another double click then begins from a stopped
            // state.
            Handle()->StopAllWndPlay();
        }
        return;
    }
    if (remoteByTime) {
        slot_SeekTimePlayback(active);
        return;
    }
    if (!m_deviceTab)
        return;
    short h1 = 0, m1 = 0, s1 = 0, h2 = 0, m2 = 0, s2 = 0;
    m_grid->GetSelectedTime(h1, m1, s1, h2, m2, s2);
    Time_Play_Info_t list[kWindows] = {};
    bool multi = false;
    const int count = m_devicePane->BuildTimePlayList(list, h1, m1, s1, multi);
    if (count <= 0)
        return;
    // A single play goes to the active window, wherever that is in the grid.
    if (count == 1) {
        list[0].window = uint32_t(active);
        list[0].wndWidget = record->wndWidget;
        list[0].nativeWnd = record->nativeWnd;
        Handle()->PlaybackByTime(list[0]);
        SetLayout(1);
        return;
    }
    // In a list, play number i goes to window i, whichever window is active. Three plays take
    // windows 0 to 2 in a layout of four. A window without a record leaves its play in the list
    // with a null widget and a zero handle.
    std::vector<Time_Play_Info_t> plays;
    for (int i = 0; i < count; ++i) {
        CPlayWndInfo* target = Record(i);
        list[i].window = uint32_t(i);
        list[i].wndWidget = target ? target->wndWidget : nullptr;
        list[i].nativeWnd = target ? target->nativeWnd : 0;
        plays.push_back(list[i]);
    }
    SetLayout(LayoutFor(count));
    m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_TIME);
    Handle()->PlaybackByTimeList(plays);
    m_grid->SetToolBtnEnable(true, true);
}

// The slider knows just a time of day, so the date is borrowed from dayTime. With a dayTime of
// 23:59:59 and the slider at 10:30:00, the result is 10:30:00 on that same day. Both conversions
// use local time, matching slot_SetWndPose.
uint32_t CPlayBackWidget::SelectedTimeOnDayOf(uint32_t dayTime) const
{
    short h1 = 0, m1 = 0, s1 = 0, h2 = 0, m2 = 0, s2 = 0;
    m_grid->GetSelectedTime(h1, m1, s1, h2, m2, s2);
    const QDate day = QDateTime::fromSecsSinceEpoch(qint64(dayTime)).date();
    return uint32_t(QDateTime(day, QTime(h1, m1, s1)).toSecsSinceEpoch());
}

void CPlayBackWidget::slot_SeekTimePlayback(int window)
{
    CPlayWndInfo* record = Record(window);
    if (!record || record->state != kRemote)
        return;
    Time_Play_Info_t* info = Store()->FindTimePlayInfo(record->playId);
    if (!info)
        return;
    // The end stays as it was and also supplies the date, so the play runs from the slider to its
    // old end.
    info->begin = SelectedTimeOnDayOf(info->end);
    // Set before the request goes out. While it is true, OnPlaybackPosition does not move the
    // slider, so positions from the old place cannot pull it back. OnSeekAck clears it.
    record->waiting = true;
    Handle()->SeekTimePlayback(*info);
}

// File playback -----------------------------------------------------------------------------------

void CPlayBackWidget::slot_StartFilePlayback(Series_Play_Info_t info)
{
    // A list takes up several windows at once, so it is stopped before a file is played in one of
    // them.
    if (IsMultiPlaying())
        Handle()->StopAllWndPlay();
    const int active = CGlobalContext::GetInstance()->ActivePlaybackWnd;
    CPlayWndInfo* record = Record(active);
    if (!record) {
        emit sig_Messagebox(Tr("PlayBack.Please select one Window!"));
        return;
    }
    // The slot has its own copy of info, so filling in the window does not change the sender's
    // data.
    info.window = uint32_t(active);
    info.wndWidget = record->wndWidget;
    info.nativeWnd = record->nativeWnd;
    if (info.local == 0) {
        if (info.picture) {
            // A remote picture is downloaded and not played, and the slot returns before the view
            // or the tool buttons change.
            Handle()->DownLoadByRecordFile(info, QStringLiteral("tmp.jpg"));
            return;
        }
        m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_FILE);
        Handle()->PlaybackByRecordFile(info);
        m_grid->SetToolBtnEnable(true, true);
        return;
    }
    if (info.picture) {
        // A local picture is opened in the system's own viewer. With an empty record list nothing
        // happens.
        if (!info.records.empty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(info.records[0].filePath)));
        return;
    }
    m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_FILE);
    Handle()->PlayLocalFile(info, true);
}

// Wraps one path in a series of a single record, so that a file picked by hand or just downloaded
// starts by the same call as a local search result.
void CPlayBackWidget::PlayLocalPath(int window, const QString& path)
{
    CPlayWndInfo* record = Record(window);
    if (!record)
        return;
    Series_Play_Info_t info;
    RECORD_FILE_INFO file{};
    const QByteArray utf8 = path.toUtf8();
    // The record starts zeroed and the last byte is never written, so the path stays terminated. A
    // path with more UTF-8 bytes than fit is cut off.
    std::strncpy(file.filePath, utf8.constData(), sizeof file.filePath - 1);
    info.records.push_back(file);
    info.playSdk = 0;
    info.window = uint32_t(window);
    info.wndWidget = record->wndWidget;
    info.nativeWnd = record->nativeWnd;
    Handle()->PlayLocalFile(info, true);
}

void CPlayBackWidget::slot_OpenDownFile(QString path)
{
    const int window = m_grid->activeWndNo();
    if (!Record(window))
        return;
    // Unlike slot_StartFilePlayback, this asks the user to close the running list first and does
    // not stop it.
    if (IsMultiPlaying()) {
        emit sig_Messagebox(Tr("PlayBack.Multiplaying now,please first close multiplay!"));
        return;
    }
    if (path.isEmpty())
        return;
    m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_FILE);
    PlayLocalPath(window, path);
    m_grid->SetToolBtnEnable(true, true);
}

void CPlayBackWidget::slot_SliderMoved(int window, int value)
{
    if (!IsMultiPlaying()) {
        Handle()->SeekPlayback(window, value);
        return;
    }
    // The windows of a list are moved to the same value so that they stay in step. The call also
    // goes to windows that have no play.
    for (int i = 0; i < kWindows; ++i)
        Handle()->SeekPlayback(i, value);
}

// Window commands ---------------------------------------------------------------------------------

int CPlayBackWidget::StopTarget(CPlayWndInfo* record) const
{
    // Of two linked windows, the one that owns the decoder takes the commands. If window 2 owns it
    // and window 5 is its partner, both give 2. A window without a partner gives its own index.
    // The record must not be null.
    if (!record->partner || record->ownsDecoder)
        return record->wndIndex;
    return record->partner->wndIndex;
}

void CPlayBackWidget::StopWindow(int window)
{
    CPlayWndInfo* record = Record(window);
    if (!record)
        return;
    // The partner's index is read before the stop, because the link may be gone afterwards and
    // both windows need their buttons reset.
    const int linked = record->partner ? record->partner->wndIndex : -1;
    Handle()->StopWndPlay(StopTarget(record));
    ResetWndBtnStatus(window);
    if (linked >= 0)
        ResetWndBtnStatus(linked);
}

// The mode in the record and the one set in the grid have to change together, as the next click
// and the double click decide by the record. Leaving the mode passes on a rectangle of two zero
// points, which stands for no region.
void CPlayBackWidget::ToggleZoom(int window, CPlayWndInfo* record)
{
    if (record->mouseMode == 2) {
        slot_PlaybackRange(window, QPoint(0, 0), QPoint(0, 0));
        m_grid->SetFunctionParam(window, 0);
        record->mouseMode = 0;
    } else {
        m_grid->SetFunctionParam(window, 2);
        record->mouseMode = 2;
    }
}

// A speed is shown just when the handle reports that it changed. With linked windows the command
// goes to the one owning the decoder, and both show the speed from the clicked window's record.
void CPlayBackWidget::ChangeSpeed(int window, bool faster)
{
    auto change = [faster](int target) {
        return faster ? Handle()->PlayFast(target) : Handle()->PlaySlow(target);
    };
    if (IsMultiPlaying()) {
        // The change is tried first in the condition, so each window is asked, and the record is
        // needed just for showing the result.
        for (int i = 0; i < kWindows; ++i)
            if (change(i) && Record(i))
                emit sig_SetSpeedInfo(i, Record(i)->speed);
        return;
    }
    CPlayWndInfo* record = Record(window);
    if (!record || !change(StopTarget(record)))
        return;
    emit sig_SetSpeedInfo(window, record->speed);
    if (record->partner)
        emit sig_SetSpeedInfo(record->partner->wndIndex, record->speed);
}

// Each hint is a dialog of its own, so a new one does not change the text of one still open. Saved
// files are shown as links, other messages as plain text.
void CPlayBackWidget::ShowHint(const QString& text, int mode)
{
    auto* hint = new CHintDialog(this);
    hint->SetHint(text, mode);
    hint->ShowHint();
}

void CPlayBackWidget::TakeSnapshot(int window)
{
    const int format = CGlobalContext::GetInstance()->Picture;
    QString path;
    if (!MakeFileName(1, window, path, format))
        return;
    // MakeFileName has already reserved the name. If no picture was written, the reservation is
    // given up again.
    if (Handle()->CapturePicture(window, path, format))
        ShowHint(path, CHintDialog::kFileLink);
    else
        CPlaybackFileNames::DropReserved(path);
}

// Starts or ends the recording of a window, depending on localRecording. On a start, the flag, the
// path and the button change after the handle has agreed, so a failed start leaves the window as
// it was.
void CPlayBackWidget::SwitchClipRecording(int window, CPlayWndInfo* record)
{
    if (!record->localRecording) {
        const int format = CGlobalContext::GetInstance()->Record;
        QString path;
        if (!MakeFileName(2, window, path, format))
            return;
        if (Handle()->SwitchDataRecord(window, path, format, true)) {
            record->localRecording = true;
            // Kept for each window because the call that ends the recording carries no path, and
            // the hint needs one to link to.
            m_clipPaths[window] = path;
            m_grid->SetWndBtnState(window, BTN_LOCAL_RECORD, 1);
        } else {
            CPlaybackFileNames::DropReserved(path);
        }
        return;
    }
    const bool stopped = Handle()->SwitchDataRecord(window, QString(), 0, false);
    // The flag and the button go back even when the handle reports a failure. In that case just
    // the link to the file is left out.
    record->localRecording = false;
    m_grid->SetWndBtnState(window, BTN_LOCAL_RECORD, 0);
    if (stopped)
        ShowHint(m_clipPaths[window], CHintDialog::kFileLink);
}

// Works on a remote time play, found by the window's play id, and starts from the time on the
// slider as a seek does. The button is passed on so that the handle can tell freezing from playing
// on.
void CPlayBackWidget::SendFreeze(CPlayWndInfo* record, Btn_type_EX button)
{
    if (record->state != kRemote)
        return;
    Time_Play_Info_t* info = Store()->FindTimePlayInfo(record->playId);
    if (!info)
        return;
    info->begin = SelectedTimeOnDayOf(info->end);
    Handle()->SendFreezeCmd(*info, button);
}

void CPlayBackWidget::ClipTimePlayback(int window, CPlayWndInfo* record)
{
    CTimeClipDialog dialog(nullptr);
    // A reference into the dialog: what is written here is its starting range, and after exec the
    // chosen times are read from the same record. Both ends begin at the opening time of the play.
    RECORD_FILE_INFO& clip = dialog.ClipRecord();
    clip.devID = int32_t(record->devId);
    clip.channelNo = uint8_t(record->channel);
    clip.startTime = record->openTime;
    clip.endTime = record->openTime;
    clip.fileSize = 0;
    // 1 is the accepted result of a Qt dialog. After any other result the playback goes on and no
    // task is made.
    if (dialog.exec() != 1)
        return;
    StopWindow(window);
    auto* task = new DownloadTask;
    task->bFromRecords = true;
    task->fileList.push_back(clip);
    task->devID = clip.devID;
    task->channelNo = record->channel;
    task->startTime = clip.startTime;
    task->endTime = clip.endTime;
    task->nSize = 0;
    // The same number as kTimeDownload.
    task->nPlayKind = 3;
    // Once the list has accepted the task it is no longer freed here. A refused one has no other
    // owner and is deleted.
    if (!AddDownloadTask(task)) {
        delete task;
        return;
    }
    ShowHint(Tr("PlayBack.Insert to the download list!"), CHintDialog::kText);
    // Opens the download dialog through the slot the grid's download button uses.
    emit sig_btnDownload_click();
}

// Sorts the buttons by what they need. Layout buttons work without a record, zoom and opening a
// file need a record that may be idle, and the rest need a window that is playing. An unsuitable
// window ends the slot before the second switch.
void CPlayBackWidget::slot_BtnClicked(int window, Btn_type_EX button)
{
    switch (button) {
    case BTN_WINDOWS_1: SetLayout(1); return;
    case BTN_WINDOWS_4: SetLayout(4); return;
    case BTN_WINDOWS_6: SetLayout(6); return;
    case BTN_WINDOWS_8: SetLayout(8); return;
    case BTN_WINDOWS_9: SetLayout(9); return;
    default: break;
    }
    CPlayWndInfo* record = Record(window);
    // The buttons of an idle window are reset, and the slot still goes on, since zoom and opening
    // a file are allowed there.
    if (!record || record->state == kIdle)
        m_grid->ResetWnd(window);
    if (button == BTN_DIGITAL_ZOOM && record) {
        ToggleZoom(window, record);
        return;
    }
    if (button == BTN_OPEN_FILE && record) {
        if (IsMultiPlaying()) {
            emit sig_Messagebox(Tr("PlayBack.Multiplaying now,please first close multiplay!"));
            return;
        }
        const QString path = QFileDialog::getOpenFileName(this, Tr("PlayBack.Select Files"),
                                                          CGlobalContext::GetInstance()->HandleRecordPath,
                                                          QStringLiteral("records (*.dav *.h264 *.264 *.h265 *.265 *.avi *.mp4)"));
        // An empty path means the file dialog was cancelled.
        if (path.isEmpty())
            return;
        PlayLocalPath(window, path);
        m_grid->ChangePlaybackViewType(PLAYBACK_VIEW_FILE);
        return;
    }
    if (!record || (record->state != kRemote && record->state != kLocal))
        return;
    switch (button) {
    case BTN_STOP:
        if (IsMultiPlaying()) {
            Handle()->StopAllWndPlay();
            for (int i = 0; i < kWindows; ++i)
                ResetWndBtnStatus(i);
        } else {
            StopWindow(window);
        }
        return;
    // Closing keeps to this window and its partner even while a list is playing, whereas stopping
    // ends the whole list.
    case BTN_CLOSE_VIDEO: StopWindow(window); return;
    case BTN_LOCAL_RECORD: SwitchClipRecording(window, record); return;
    case BTN_SNAPSHOT: TakeSnapshot(window); return;
    case BTN_AUDIO: {
        // The wanted state is worked out before the call. Afterwards the record is read again, so
        // the volume is shown just when the sound did come on.
        const bool on = !record->soundOn;
        Handle()->SwitchSound(window, on);
        m_grid->SetWndBtnState(window, BTN_AUDIO, on ? 1 : 0);
        if (record->soundOn)
            m_grid->SetVoiceValue(window, Handle()->GetVolume(window));
        return;
    }
    case BTN_PLAY_PAUSE:
        if (!IsMultiPlaying()) {
            // The button is set before the call, so it shows the state to come: a playState of 1
            // is about to be paused and gives 1. The list branch sets it after the call and
            // therefore maps 1 to 0.
            m_grid->SetWndBtnState(window, BTN_PLAY_PAUSE, record->playState == 1 ? 1 : 0);
            Handle()->PausePlayback(window);
            return;
        }
        for (int i = 0; i < kWindows; ++i) {
            Handle()->PausePlayback(i);
            CPlayWndInfo* each = Record(i);
            if (each && each->state != kIdle)
                m_grid->SetWndBtnState(i, BTN_PLAY_PAUSE, each->playState == 1 ? 0 : 1);
        }
        return;
    case BTN_FAST: ChangeSpeed(window, true); return;
    case BTN_SLOW: ChangeSpeed(window, false); return;
    case BTN_FREEZE_STOP:
    case BTN_FREEZE_PLAY: SendFreeze(record, button); return;
    case BTN_CLIP:
        // Clipping cuts a range of time from a device recording, so local files and remote plays
        // by file are left out.
        if (record->state == kRemote && record->timePlayback)
            ClipTimePlayback(window, record);
        return;
    default: return;
    }
}

// Builds the right-click menu of a window and carries out the choice. Entries are recognised by
// their data number: 3 for enlarging, 10 and 11 for entering and leaving full screen, 12 to 22 for
// the window scale.
void CPlayBackWidget::slot_OnRBtnWnd(int window)
{
    QMenu menu(this);
    auto entry = [](QMenu* target, const QString& text, int data, bool checkable, bool checked) {
        QAction* action = target->addAction(text);
        action->setData(data);
        action->setCheckable(checkable);
        action->setChecked(checked);
    };
    CPlayWndInfo* record = Record(window);
    // The decoding channel of a window is found under its index plus kPortBase. Without a channel,
    // or with PlayNumber 4 or 9, the enlarge entry is not offered.
    CDecodeChannel* channel = CDecodeChannelManager::GetInstance()->GetChannel(window + CPlaybackHandle::kPortBase);
    if (record && record->state != kIdle && channel && channel->PlayNumber != 4 && channel->PlayNumber != 9)
        entry(&menu, Tr("PlayBack.Region enlarge"), 3, true, record->mouseMode == 2);
    QMenu* scale = menu.addMenu(Tr("LiveView.Window Scale"));
    const WndScase current = m_grid->getScaseType(window);
    // The data number is the mode plus 12, so mode 3 has 15 and mode 10 has 22. Mode 2 is not
    // offered, which is why 14 is missing, and the choice is looked up in this table again below.
    const struct { const char* text; int data; int mode; } scales[] = {
        {LANGKEY("LiveView.Original"), 12, 0}, {LANGKEY("LiveView.Full-Win"), 13, 1}, {"4:3", 15, 3},
        {"3:4", 16, 4}, {"5:4", 17, 5}, {"4:5", 18, 6}, {"16:9", 19, 7}, {"9:16", 20, 8}, {"64:9", 21, 9},
        {"9:64", 22, 10}};
    for (const auto& item : scales) {
        // The first two texts are language keys. The ratios are shown as they are written.
        const QString text = item.data <= 13 ? Tr(item.text) : QString::fromLatin1(item.text);
        entry(scale, text, item.data, true, int(current) == item.mode);
    }
    // Here window() is Qt's call for the top-level window that holds the grid, not the index
    // passed to the slot. Either of the two being full screen makes the entry one for leaving it.
    const bool full = m_grid->isFullScreen() || (window >= 0 && m_grid->window()->isFullScreen());
    entry(&menu, Tr(full ? "LiveView.Quit Full Screen" : "LiveView.Full Screen"), full ? 11 : 10, false, false);
    // exec waits until the menu closes and gives null when nothing was chosen.
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    // Read after the menu has closed. Enlarging and scaling apply to the window active by then,
    // while the check marks were taken from the window that was clicked.
    const int active = CGlobalContext::GetInstance()->ActivePlaybackWnd;
    const int data = chosen->data().toInt();
    if (data == 3) {
        CPlayWndInfo* target = Record(active);
        if (target && target->state != kIdle) {
            // ToggleZoom does not touch the zoom button, so the button is switched here to keep it
            // in line with the menu.
            m_grid->setBtnCheck(active, BTN_DIGITAL_ZOOM);
            ToggleZoom(active, target);
        }
    } else if (data == 10 || data == 11) {
        m_grid->ChangeFull(data == 10);
    } else if (data >= 12 && data <= 22) {
        for (const auto& item : scales)
            if (item.data == data)
                m_grid->setScaseType(WndScase(item.mode), active);
    }
}

void CPlayBackWidget::slot_DbClickWnd(int window)
{
    CPlayWndInfo* record = Record(window);
    // A double click just ends an enlargement. In other mouse modes it does nothing here.
    if (!record || record->mouseMode != 2)
        return;
    m_grid->setBtnCheck(window, BTN_DIGITAL_ZOOM);
    slot_PlaybackRange(window, QPoint(0, 0), QPoint(0, 0));
    m_grid->SetFunctionParam(window, 0);
    record->mouseMode = 0;
}

// Collects what the name depends on and has it made in the right folder. Kind 1 is a picture and
// goes to the picture folder, other kinds go to the recording folder. path is written on success
// alone, so after false the caller's text is unchanged.
bool CPlayBackWidget::MakeFileName(int kind, int window, QString& path, int format)
{
    CPlayWndInfo* record = Record(window);
    if (!record)
        return false;
    CPlaybackFileNames::WindowFacts facts;
    facts.window = window;
    facts.localFile = record->state == kLocal;
    facts.channel = record->channel;
    // A remote window needs the name of its device. If that cannot be had, the result is false
    // without a message to the user.
    if (record->state == kRemote && !record->GetDevName(facts.deviceName))
        return false;
    // A play found among the files adds its playSdk to the facts. A time play is not found there
    // and keeps the default facts.
    if (const Series_Play_Info_t* file = Store()->FindFilePlayInfo(record->playId)) {
        facts.filePlayback = true;
        facts.playSdk = file->playSdk;
    }
    CGlobalContext* context = CGlobalContext::GetInstance();
    const QString folder = kind == 1 ? context->PicturePath : context->HandleRecordPath;
    const QString made = CPlaybackFileNames::WindowFile(kind, facts, format, folder, QDateTime::currentDateTime());
    // An empty name means none could be made. This failure is shown to the user.
    if (made.isEmpty()) {
        emit sig_Messagebox(Tr("PlayBack.The file name cannot be made!"));
        return false;
    }
    path = made;
    return true;
}
