/*
 * Runs one live-view page: a side column with the device tree, the view tree and the PTZ panel,
 * beside a grid of video windows whose clicks, buttons and menus become requests to the host. Grid
 * signals name a window by its bare number; main-window signals use a key of page * 1000 + window,
 * which OwnWindow checks and takes apart. Window state lives in records shared through
 * CGlobalContext and is used under CLiveWndGuard, while stream, replay and freeze states come from
 * COrgDataStore by device and channel. Windows are registered without native handles first and get
 * them in MakeWindows.
 */
#include "CLiveViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QMenu>
#include <QDebug>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <QVBoxLayout>

#include "CAfterWindowShown.h"
#include "CDecodePasswordDialog.h"
#include "CImageAdjustDialog.h"
#include "CLiveViewHost.h"
#include "COrganizationswnd.h"
#include "CPTZwnd.h"
#include "CSaveViewDialog.h"
#include "CViewTreeWidget.h"
#include "LiveDeviceRef.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"
#include "store/tours/XMLMonitorScheme.h"
#include "store/tours/XMLPlan.h"
#include "store/COrgDataStore.h"
#include "store/SavedView.h"
#include "store/XMLViewInfo.h"
#include "widgets/CInformation.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CWidgetSkin.h"

namespace {

// Reconnect passes (one a second) after which an open request without answer is sent again.
constexpr int kUnansweredPasses = 10;
// The configuration command that freezes (1) or releases (2) a channel's picture.
constexpr int32_t kFreezeCommand = 178;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// Reads a style sheet from the skin folder. A file that can't be opened gives an empty string,
// which leaves the widget without a sheet of its own.
QString SkinSheet(const char* name)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    QFile file(context->QssPath + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The marker is matched as plain text, not as a pattern: each literal .*? in the sheet becomes
    // the resource path.
    return QString::fromUtf8(file.readAll()).replace(QLatin1String(".*?"), context->ResourcePath);
}

}   // namespace

// The order of the steps matters. BuildForm makes the grid that the next three calls use,
// BuildToolBarWidgets makes the tour box that slot_updateCmbTourPlan fills, and ConnectSignals
// comes last, so setPageNum(4) here doesn't run onWndNumberChanged and sends no stream switch.
CLiveViewWidget::CLiveViewWidget(int nPageIndex, QWidget* parent) : QWidget(parent), m_nPageIndex(nPageIndex)
{
    setStyleSheet(SkinSheet("/liveviewsheet.qss"));
    // Has to be set before BuildForm, because StyleSection writes the colour into each header's
    // sheet as text.
    m_strSelectColor = CGlobalContext::GetInstance()->Style == 1 ? QStringLiteral("#eeeeee") : QStringLiteral("#111111");
    BuildForm();
    setPageNum(4);
    RegisterWindows();
    StoreShowMode();
    BuildToolBarWidgets();
    // The other pages keep the tour button and box, only hidden, since slot_updateCmbTourPlan
    // works on them whatever the page.
    if (m_nPageIndex != 0) {
        m_pBtnTourPlan->hide();
        m_pCmbTourPlan->hide();
    }
    slot_updateCmbTourPlan();
    m_pImageDialog = new CImageAdjustDialog(m_nPageIndex, this);
    ConnectSignals();
}

CLiveViewWidget::~CLiveViewWidget()
{
    // The maker stored by RegisterWindows captures this page. If the page goes before MakeWindows
    // has run, the context would still hold a callback into a destroyed object.
    CGlobalContext::GetInstance()->SetLiveWndMaker(m_nPageIndex, this, {});
    delete m_pImageDialog;
}

void CLiveViewWidget::BuildForm()
{
    setObjectName(QStringLiteral("CLiveViewWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* side = new QFrame(this);
    side->setObjectName(QStringLiteral("frameLeft"));
    side->setFixedWidth(210);
    auto* column = new QVBoxLayout(side);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    // Adds one section to the side column: a header button 28 high and below it a frame with
    // stretch 1, so the open frames share the height that is left. The two reference parameters
    // hand the new widgets back to the members.
    auto section = [&](const char* buttonName, const char* frameName, QPushButton*& button, QFrame*& frame) {
        button = new QPushButton(side);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setFixedHeight(28);
        frame = new QFrame(side);
        frame->setObjectName(QString::fromLatin1(frameName));
        // Gives the frame its grid layout. The static_casts below rely on it being a QGridLayout
        // when they put the tree or panel in.
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(0, 0, 0, 0);
        column->addWidget(button);
        column->addWidget(frame, 1);
    };
    section("btnOrganizations", "frameOrganizations", m_btnOrganizations, m_frameOrganizations);
    section("btnView", "frameView", m_btnView, m_frameView);
    section("btnPTZ", "framePTZ", m_btnPTZ, m_framePTZ);
    // With stretch 0 the PTZ frame takes only the height it needs and the list above gets the
    // rest; btnMoreFunctions_click sets that height.
    column->setStretchFactor(m_framePTZ, 0);
    layout->addWidget(side);

    m_btnOrganizations->setText(Tr(LANGKEY("LiveView.Organizations")));
    StyleSection(m_btnOrganizations, true);
    m_pOrgTree = new COrganizationswnd(m_nPageIndex, this);
    static_cast<QGridLayout*>(m_frameOrganizations->layout())->addWidget(m_pOrgTree, 0, 0);
    m_btnView->setText(Tr(LANGKEY("LiveView.View")));
    StyleSection(m_btnView, false);
    m_frameView->hide();
    m_btnView->hide();
    m_pViewTree = new CViewTreeWidget(m_nPageIndex, this);
    static_cast<QGridLayout*>(m_frameView->layout())->addWidget(m_pViewTree, 0, 0);
    m_btnPTZ->setText(Tr(LANGKEY("LiveView.PTZ")));
    StyleSection(m_btnPTZ, false);
    m_pPtzWnd = new CPTZwnd(m_nPageIndex, this);
    static_cast<QGridLayout*>(m_framePTZ->layout())->addWidget(m_pPtzWnd, 0, 0);
    m_framePTZ->hide();

    m_widget2 = new QWidget(this);
    m_widget2->setObjectName(QStringLiteral("widget_2"));
    auto* gridLayout = new QGridLayout(m_widget2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The grid is built with kGridCells cells, but the password dialogs, waiting counters and
    // registration loops run to kWindows. Check a window number against kWindows before using it
    // as an index into those arrays.
    m_pTessela = new CTessela(m_widget2, WND_TYPE_LIVE, kGridCells);
    gridLayout->addWidget(m_pTessela, 0, 0);
    layout->addWidget(m_widget2, 1);
}

// Writes the header's whole sheet anew for its open or closed state. The five texts go in through
// one arg call, so a percent marker inside the resource path is not replaced a second time. The
// hover rule uses the selected colour in both states.
void CLiveViewWidget::StyleSection(QPushButton* button, bool selected)
{
    const QString folder = CGlobalContext::GetInstance()->ResourcePath;
    const QString picture = selected ? QStringLiteral("checkitem") : QStringLiteral("uncheckitem");
    button->setStyleSheet(QStringLiteral("QPushButton{border-image: url(%1/LiveView/%2.png);color:%3;%4}"
                                         "QPushButton:hover{border-image: url(%1/LiveView/%2_hover.png);color:%5;}")
                              .arg(folder, picture, selected ? m_strSelectColor : m_strUnselectColor,
                                   selected ? QStringLiteral("padding-left:0px;") : QString(), m_strSelectColor));
}

// Gives the context each window's widget with native handle 0, and leaves it a callback that fills
// the handles in later.
void CLiveViewWidget::RegisterWindows()
{
    // The native windows come later (MakeWindows): made here, before the page sits in its tab, each
    // would be made again there, and all of them would hold up the main window's first appearance.
    CGlobalContext* context = CGlobalContext::GetInstance();
    {
        // The inner block limits the guard to the record writes; the maker is set after it has
        // ended. MakeWindows keeps the same order.
        CLiveWndGuard guard(*context);
        for (int wnd = 0; wnd < kWindows; ++wnd)
            if (auto* widget = static_cast<QWidget*>(m_pTessela->GetHWND(wnd)))
                context->SetWndWidget(widget, 0, wnd, m_nPageIndex);
    }
    context->SetLiveWndMaker(m_nPageIndex, this, [this] { MakeWindows(); });
}

// Creates the native windows once and stores their handles in the records. It is reached from the
// first show, from a window swap or through the context's callback, whichever comes first; later
// calls return at the flag.
void CLiveViewWidget::MakeWindows()
{
    if (m_windowsMade)
        return;
    // Set before the work, so a call that comes back in while the native windows are being created
    // doesn't start over.
    m_windowsMade = true;
    CGlobalContext* context = CGlobalContext::GetInstance();
    std::vector<std::pair<QWidget*, uint64_t>> made;
    for (int wnd = 0; wnd < kWindows; ++wnd) {
        auto* widget = static_cast<QWidget*>(m_pTessela->GetHWND(wnd));
        // winId() makes Qt create the native window if there is none yet, and this runs outside
        // the guard. A missing widget still gets an entry with handle 0, so the position in the
        // vector stays the window number; the loop below skips it.
        made.emplace_back(widget, widget ? uint64_t(widget->winId()) : 0);
    }
    {
        CLiveWndGuard guard(*context);
        for (int wnd = 0; wnd < kWindows; ++wnd)
            if (made[size_t(wnd)].first)
                context->SetWndWidget(made[size_t(wnd)].first, made[size_t(wnd)].second, wnd, m_nPageIndex);
    }
    // The work is done, so the context no longer needs the callback.
    context->SetLiveWndMaker(m_nPageIndex, this, {});
}

// Copies the grid's show mode into the context. The preset value stands if the grid doesn't write
// one.
void CLiveViewWidget::StoreShowMode()
{
    __WND_SHOW_MODE mode = SHOW_MODE_PAGE;
    m_pTessela->GetShowMode(mode);
    CGlobalContext::GetInstance()->LiveShowMode = int(mode);
}

void CLiveViewWidget::BuildToolBarWidgets()
{
    m_pBtnEmap = new QPushButton(this);
    m_pBtnEmap->setObjectName(QStringLiteral("btnEmap"));
    m_pBtnEmap->setFixedSize(18, 18);
    m_pBtnEmap->setCheckable(true);
    m_pBtnEmap->setToolTip(Tr(LANGKEY("LiveView.open map")));
    m_pCmbTourPlan = new QComboBox(this);
    m_pCmbTourPlan->setObjectName(QStringLiteral("cmbTourPlan"));
    // The plans are filled in after the first show: the box follows its longest name.
    m_pCmbTourPlan->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pBtnTourPlan = new QPushButton(this);
    m_pBtnTourPlan->setObjectName(QStringLiteral("btnTourPlan"));
    m_pBtnTourPlan->setFixedSize(18, 18);
    m_pBtnTourPlan->setCheckable(true);
    m_pBtnTourPlan->setToolTip(Tr(LANGKEY("LiveView.start tour")));
    const QString folder = CGlobalContext::GetInstance()->ResourcePath + "/LiveView/";
    m_pBtnEmap->setIcon(QIcon(folder + "Emap.png"));
    m_pBtnTourPlan->setIcon(QIcon(folder + "PtzStart.png"));
    m_pTessela->addWidget(m_pBtnEmap);
    m_pTessela->addWidget(m_pBtnTourPlan);
    m_pTessela->addWidget(m_pCmbTourPlan);

    m_pCmbScale = new QComboBox(this);
    m_pCmbScale->setObjectName(QStringLiteral("cmbScale"));
    // The icon is 1 wide and 24 high: it is there for the height of the rows, not as a picture.
    m_pCmbScale->setIconSize(QSize(1, 24));
    // The number with each text is the WndScase value, which differs from the row after the second
    // entry: no entry has value 2, so row 2, 4:3, carries 3 and row 9, 9:64, carries 10.
    const std::pair<QString, int> items[] = {
        {Tr(LANGKEY("LiveView.Original")), 0}, {Tr(LANGKEY("LiveView.Full-Win")), 1}, {"4:3", 3}, {"3:4", 4},
        {"5:4", 5}, {"4:5", 6}, {"16:9", 7}, {"9:16", 8}, {"64:9", 9}, {"9:64", 10}};
    for (const auto& [text, scase] : items)
        m_pCmbScale->addItem(CWidgetSkin::RowSpacerIcon(), text, scase);
    const int scale = CGlobalContext::GetInstance()->Scale;
    // Called by hand because the box isn't connected yet, so setCurrentIndex alone would not reach
    // the grid. The stored Scale is a row, not a WndScase: 2 picks 4:3 and sets mode 3. A value
    // outside the rows leaves the grid's scale as it is.
    slot_cmbScaleChanged(scale);
    m_pCmbScale->setCurrentIndex(scale);
    m_pTessela->insertWidget(5, m_pCmbScale);
}

void CLiveViewWidget::ConnectSignals()
{
    CLiveViewHost* host = CLiveViewHost::Get();
    // The host is looked up at each click and not captured, so one that is set after the page was
    // built is still found.
    connect(m_pBtnEmap, &QPushButton::clicked, this, [] {
        if (CLiveViewHost* h = CLiveViewHost::Get())
            h->ShowEmap();
    });
    Q_UNUSED(host);
    connect(m_pViewTree, &CViewTreeWidget::sig_setPageNum, this, &CLiveViewWidget::slot_setPageNum);
    connect(m_pBtnTourPlan, &QPushButton::clicked, this, &CLiveViewWidget::slot_btnTourPlanClick);
    connect(m_pCmbScale, qOverload<int>(&QComboBox::currentIndexChanged), this, &CLiveViewWidget::slot_cmbScaleChanged);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &CLiveViewWidget::slot_TimerOut);
    connect(m_pOrgTree, &COrganizationswnd::sig_ChangeWndNum, this, &CLiveViewWidget::setPageNum);
    connect(m_pPtzWnd, &CPTZwnd::sig_MoreFunctions, this, &CLiveViewWidget::btnMoreFunctions_click);
    connect(m_btnOrganizations, &QPushButton::clicked, this, &CLiveViewWidget::btnView_click);
    connect(m_btnView, &QPushButton::clicked, this, &CLiveViewWidget::btnView_click);
    connect(m_btnPTZ, &QPushButton::clicked, this, &CLiveViewWidget::btnPTZ_click);
    // The main window is known here only as a QObject, so its signals are joined by their text. A
    // signature that doesn't match compiles and shows up only as a warning at run time. These
    // connections are made just once, so the link has to be set before the page is built.
    QObject* main = CMainWindowLink::Get();
    if (main) {
        connect(main, SIGNAL(sig_SetWndMessage(int, int, QString)), this, SLOT(slot_SetMessage(int, int, QString)));
        connect(main, SIGNAL(sig_NeedDecodePassword(int, int, int)), this, SLOT(slot_AskDecodePassword(int, int, int)));
        connect(main, SIGNAL(sig_SetWndTitle(int, int, QString)), this, SLOT(slot_SetWindTitle(int, int, QString)));
        connect(main, SIGNAL(sig_setActiceWnd(int)), this, SLOT(slo_setActiceWnd(int)));
        connect(main, SIGNAL(sig_SetFunctionParam(int, int)), this, SLOT(slo_SetFunctionParam(int, int)));
    }
    connect(this, &CLiveViewWidget::sig_RefreshInterface, this, &CLiveViewWidget::slo_RefreshInterface);
    if (main)
        connect(main, SIGNAL(sig_resetWnd(int)), this, SLOT(slot_resetWnd(int)));
    connect(m_pTessela, &CTessela::sig_activeWnd, this, &CLiveViewWidget::slot_onActiveWnd);
    connect(m_pTessela, &CTessela::sig_OnRightMouseClick, this, &CLiveViewWidget::slot_OnRBtnWnd);
    connect(m_pTessela, &CTessela::sig_OnWndBtnClick, this, &CLiveViewWidget::slot_OnWndBtnClick);
    connect(m_pTessela, &CTessela::sig_ChangeWnd, this, &CLiveViewWidget::slot_ExchangeDisplay);
    connect(m_pTessela, &CTessela::sig_SelectRegion, this, &CLiveViewWidget::slot_RealRange);
    connect(m_pTessela, &CTessela::sig_SendPtzCommand, this, &CLiveViewWidget::slot_OnPTZSend);
    connect(m_pTessela, &CTessela::sig_RectanglePoint, this, &CLiveViewWidget::slot_RectanglePoint);
    connect(m_pTessela, &CTessela::sig_wndNumberChanged, this, &CLiveViewWidget::onWndNumberChanged);
    connect(m_pTessela, &CTessela::sig_VoiceChanged, this, &CLiveViewWidget::slot_setDecVoice);
    connect(m_pTessela, &CTessela::sig_DbClickWnd, this, &CLiveViewWidget::slot_DbClickWnd);
    connect(m_pTessela, &CTessela::sig_sendMouseMsg, this, &CLiveViewWidget::slot_MouseMsg);
    connect(m_pTessela, &CTessela::sig_DragEvent, m_pOrgTree, &COrganizationswnd::slot_DragEvent);
    connect(m_pTessela, &CTessela::sig_btnStopClick, this, &CLiveViewWidget::slot_btnStopClick);
    connect(m_pTessela, &CTessela::sig_btnCloseClick, this, &CLiveViewWidget::slot_btnCloseClick);
    connect(m_pTessela, &CTessela::sig_ReplaySeek, this, &CLiveViewWidget::slot_ReplaySeek);
    connect(m_pTessela, &CTessela::sig_OnStateChanged, this, &CLiveViewWidget::slot_WndStateChanged);
    if (main) {
        connect(main, SIGNAL(sig_EnableRefresWnd(int, bool)), this, SLOT(slot_OnRefreshWnd(int, bool)));
        connect(main, SIGNAL(sig_startReconnectTimer()), this, SLOT(slot_startReconnectTimer()));
        connect(main, SIGNAL(sig_ChangeShowWnd(int)), this, SLOT(slot_ChangeShowWnd(int)));
    }
    connect(m_pPtzWnd, &CPTZwnd::sig_btnMouse, this, &CLiveViewWidget::slot_MousePtz);
    if (main) {
        connect(main, SIGNAL(sig_setVoice(int)), this, SLOT(slot_setVoice(int)));
        connect(main, SIGNAL(sig_changePageNo(int, int)), m_pTessela, SLOT(slot_changePageNo(int, int)));
        connect(main, SIGNAL(sig_updateCmbTourPlan()), this, SLOT(slot_updateCmbTourPlan()));
        connect(main, SIGNAL(sig_ReplayChange(int, bool)), this, SLOT(slot_ReplayChange(int, bool)));
        connect(main, SIGNAL(sig_ReplayPos(int, int, long)), this, SLOT(slot_ReplayPos(int, int, long)));
        connect(main, SIGNAL(sig_FreezeChange(int, QString, long, int)), this,
                SLOT(slot_FreezeChange(int, QString, long, int)));
    }
    connect(m_pViewTree, &CViewTreeWidget::sig_closeAllWnd, this, &CLiveViewWidget::slot_closeAllWnd);
    connect(m_pOrgTree, &COrganizationswnd::sig_videoFreeStatus, this, &CLiveViewWidget::slot_videoFreeStatus);
    // The page never calls the tree to open everything; it emits sig_Play, which the show event
    // does each time the page appears.
    connect(this, &CLiveViewWidget::sig_Play, m_pOrgTree, &COrganizationswnd::slot_PlayAll);
    connect(this, &CLiveViewWidget::sig_StopPlay, m_pOrgTree, &COrganizationswnd::slot_StopPlayAll);
}

// Runs on each show, also when the page comes back after being hidden. MakeWindows then returns at
// once, but sig_Play goes out again.
void CLiveViewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The open-all's wait holds the GUI thread: the window is on screen first, then the wait.
    CAfterWindowShown::Run(this, [this] {
        // Comes before sig_Play, so that the records already hold native handles when the tree
        // starts to open channels.
        MakeWindows();
        // The page may have been hidden again before this delayed call runs; then nothing is
        // opened.
        if (isVisible())
            emit sig_Play();
    });
}

// Rounds a number of windows up to the next layout the page uses: 5 gives 6, 10 gives 16 and 37
// gives 64. Zero and negative numbers give 1, and anything above 64 is held at 64.
int CLiveViewWidget::LayoutFor(int num)
{
    if (num <= 1)
        return 1;
    for (int layout : {4, 6, 8, 9, 16, 36})
        if (num <= layout)
            return layout;
    return 64;
}

// Brings the grid, the shared window count and the show mode into line. The mode is read back
// after the grid has switched, because it is the grid that decides it.
void CLiveViewWidget::setPageNum(int num)
{
    const int n = LayoutFor(num);
    if (m_pTessela)
        m_pTessela->SetShowWndNo(n);
    CGlobalContext::GetInstance()->LiveWndCount = n;
    if (m_pTessela)
        StoreShowMode();
}

void CLiveViewWidget::slot_setPageNum(int num)
{
    setPageNum(num);
}

// Takes over a layout the grid has changed. The active window's stream is asked to follow only if
// that window is still within the layout: with window 6 active, going from 9 windows to 4 sends
// nothing.
void CLiveViewWidget::onWndNumberChanged(int num)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->LiveWndCount = num;
    StoreShowMode();
    // ActiveLiveWnd has one entry for each page, and the mask keeps the index between 0 and 3. A
    // page 4 would share the entry of page 0.
    const int active = context->ActiveLiveWnd[m_nPageIndex & 3];
    if (active < num)
        if (CLiveViewHost* host = CLiveViewHost::Get())
            host->SwitchStreamType(m_nPageIndex * 1000 + active);
}

void CLiveViewWidget::slot_DbClickWnd(int window)
{
    // In a window under remote control a double click is input for the remote side, so it must not
    // change the layout. slot_OnRBtnWnd makes the same check.
    if (m_pTessela->mousMsg(window))
        return;
    CLiveWndGuard guard;
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_nPageIndex, window);
    // mouseMode repeats the function parameter given to the grid: 1 is PTZ by mouse, 2 digital
    // zoom, 0 neither, and -1 is set when the window is closed. Change the two together. Zoom ends
    // here because its rectangle is measured in the pixels of the window's present size.
    if (record && record->mouseMode == 2) {
        m_pTessela->setBtnCheck(window, BTN_DIGITAL_ZOOM);
        ZoomOff(record);
        m_pTessela->SetFunctionParam(window, 0);
        record->mouseMode = 0;
    }
    StoreShowMode();
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->SwitchStreamType(m_nPageIndex * 1000 + window);
}

// Makes a window active and lets the sound follow it. A window that isn't playing silences
// everything; a playing one opens its own sound if its soundOn flag is set and otherwise silences
// the rest. A click on the window that was active already leaves its sound running, and during a
// talk the sound isn't touched.
void CLiveViewWidget::slot_onActiveWnd(int window)
{
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Read before the next line overwrites it, since the sound decision below compares old and
    // new.
    m_previousActive = context->ActiveLiveWnd[m_nPageIndex & 3];
    context->ActiveLiveWnd[m_nPageIndex & 3] = window;
    emit sig_RefreshInterface(window);
    CPlayWndInfo* record = context->GetWndInfo(m_nPageIndex, window);
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!record || !host || context->TalkDevice != 0)
        return;
    if (record->state != 1) {
        host->StopAllSound();
    } else if (window != m_previousActive) {
        if (record->soundOn) {
            host->OpenSound(record);
            host->GetVolume(record);
        } else {
            host->StopAllSound();
        }
    }
}

// Puts a playing window's buttons back in step with its record and clears the text over the
// picture. The PTZ panel is updated for a window in any state, so that it can also follow an empty
// one.
void CLiveViewWidget::slo_RefreshInterface(int window)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_nPageIndex, window);
    if (record && record->state == 1) {
        m_pTessela->SetWndBtnState(window, BTN_AUDIO, record->soundOn ? 1 : 0);
        m_pTessela->SetWndBtnState(window, BTN_LOCAL_RECORD, record->localRecording ? 1 : 0);
        m_pTessela->SetMessage(window, QString());
    }
    m_pPtzWnd->UpdateWndState(window);
}

// Both the organizations and the view header are connected here, so either one swaps the two
// frames. The frames always get opposite visibility from the one flag.
void CLiveViewWidget::btnView_click()
{
    m_bViewOpen = !m_bViewOpen;
    StyleSection(m_btnView, m_bViewOpen);
    StyleSection(m_btnOrganizations, !m_bViewOpen);
    m_frameOrganizations->setVisible(!m_bViewOpen);
    m_frameView->setVisible(m_bViewOpen);
}

void CLiveViewWidget::btnPTZ_click()
{
    m_bPtzOpen = !m_bPtzOpen;
    StyleSection(m_btnPTZ, m_bPtzOpen);
    m_framePTZ->setVisible(m_bPtzOpen);
}

// Fixes the PTZ frame at 380 with the additional functions and at 282 without them. The flag flips
// even while the frame is hidden, and the height then counts from its next opening.
void CLiveViewWidget::btnMoreFunctions_click()
{
    m_bMoreFunctions = !m_bMoreFunctions;
    m_framePTZ->setFixedHeight(m_bMoreFunctions ? 380 : 282);
}

// Applies the chosen scale to every cell of the grid, including those the present layout doesn't
// show, so a larger layout comes up with the same scale. A combo box without a current row reports
// -1, which is ignored.
void CLiveViewWidget::slot_cmbScaleChanged(int index)
{
    if (index < 0 || !m_pCmbScale || index >= m_pCmbScale->count())
        return;
    const auto mode = WndScase(m_pCmbScale->itemData(index).toInt());
    for (int wnd = 0; wnd < kGridCells; ++wnd)
        m_pTessela->setScaseType(mode, wnd);
}

// Turns a key into this page's window number, or -1 if it belongs to another page: 2003 gives 3 on
// page 2 and -1 on page 0. Negative keys are refused first, because -5 / 1000 is 0 in C++ and
// would pass for page 0. The result is not checked against kWindows.
int CLiveViewWidget::OwnWindow(int key) const
{
    if (key < 0 || key / 1000 != m_nPageIndex)
        return -1;
    return key % 1000;
}

void CLiveViewWidget::slot_SetMessage(int key, int, QString text)
{
    const int wnd = OwnWindow(key);
    if (wnd >= 0)
        m_pTessela->SetMessage(wnd, text);
}

// Keeps one password dialog for each window. If the window's dialog is still open, another request
// only updates its wrong-password note and the text being typed stays; otherwise a new dialog is
// made, provided the window is playing.
void CLiveViewWidget::slot_AskDecodePassword(int key, int port, int value)
{
    const int wnd = OwnWindow(key);
    if (wnd < 0 || wnd >= kWindows)
        return;
    QPointer<CDecodePasswordDialog>& dialog = m_passwordDialogs[wnd];
    if (dialog && dialog->isVisible()) {
        dialog->ShowWrongPassword(value == PLAYAPI_PASSWORD_WRONG);
        return;
    }
    delete dialog;   // one closed by its title bar is only hidden
    uint64_t widget = 0;
    QString title;
    {
        // What the dialog needs is copied out inside this block, so the guard has ended before any
        // widget is made or shown.
        CLiveWndGuard records;
        const CPlayWndInfo* record = LiveRecord(wnd);
        if (!record || record->state != 1)
            return;
        // The widget's address stands for the window's display until the answer comes;
        // AnswerDecodePassword uses it to see whether the decoder still draws there.
        widget = reinterpret_cast<uint64_t>(record->wndWidget);
        title = record->title;
    }
    dialog = new CDecodePasswordDialog(this, title);
    dialog->ShowWrongPassword(value == PLAYAPI_PASSWORD_WRONG);
    // The window, port and widget are captured by value, as the record may have changed by the
    // time the user answers.
    connect(dialog, &QDialog::accepted, this, [this, wnd, port, widget] { AnswerDecodePassword(wnd, port, widget); });
    // deleteLater waits for the event loop, so the dialog still exists while the accepted handler
    // takes the password from it. Its QPointer in the array then becomes null by itself.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // show() returns at once, unlike exec(), so the other windows go on playing and can ask for
    // passwords of their own.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Hands the typed password to the decoder of the port that asked for it, but only if that decoder
// still draws in the same widget. The window number must be below kWindows, which
// slot_AskDecodePassword has checked.
void CLiveViewWidget::AnswerDecodePassword(int window, int port, uint64_t widget)
{
    CDecodePasswordDialog* dialog = m_passwordDialogs[window];
    if (!dialog)
        return;
    QByteArray typed = dialog->TakePassword().toUtf8();
    std::string password(typed.constData(), size_t(typed.size()));
    // The string has its own copy by now, so the byte array is overwritten straight away.
    typed.fill('\0');
    CDecodeChannelManager* decoders = CDecodeChannelManager::GetInstance();
    CDecodeChannel* channel = decoders->GetChannel(port);
    // The window may have closed or moved on to another stream meanwhile. A wrong password brings the
    // message back with the next ask.
    if (channel && channel->HasDisplayWnd(widget)) {
        m_pTessela->SetMessage(window, QString());
        m_pTessela->EnableRefresh(window, false);   // the pictures are drawn by the play library
        decoders->SetDecodePassword(port, password);
    }
    // Reached on both paths, so the string is overwritten also when the stream had gone and the
    // password was not used.
    std::fill(password.begin(), password.end(), '\0');
}

CDecodePasswordDialog* CLiveViewWidget::PasswordDialog(int window) const
{
    return window >= 0 && window < kWindows ? m_passwordDialogs[window].data() : nullptr;
}

void CLiveViewWidget::slot_SetWindTitle(int key, int, QString text)
{
    const int wnd = OwnWindow(key);
    if (wnd < 0)
        return;
    m_pTessela->SetTitle(wnd, text);
    // The refresh sets the buttons and the PTZ panel, and the panel shows only the active window,
    // so titles of other windows don't need it.
    if (wnd == CGlobalContext::GetInstance()->ActiveLiveWnd[m_nPageIndex & 3])
        emit sig_RefreshInterface(wnd);
}

void CLiveViewWidget::slo_setActiceWnd(int key)
{
    const int wnd = OwnWindow(key);
    if (wnd >= 0 && wnd < kWindows)
        m_pTessela->SetActiveWnd(wnd);
}

void CLiveViewWidget::slo_SetFunctionParam(int key, int mode)
{
    const int wnd = OwnWindow(key);
    if (wnd >= 0)
        m_pTessela->SetFunctionParam(wnd, mode);
}

void CLiveViewWidget::slot_resetWnd(int key)
{
    const int wnd = OwnWindow(key);
    if (wnd < 0)
        return;
    m_pTessela->ResetWnd(wnd);
    // Clears the unanswered passes, so the next open in this window gets its full waiting time and
    // not what its predecessor left. The check guards the array, which has kWindows entries.
    if (wnd < kWindows)
        m_waitingPasses[wnd] = 0;
    if (wnd == CGlobalContext::GetInstance()->ActiveLiveWnd[m_nPageIndex & 3])
        emit sig_RefreshInterface(wnd);
}

void CLiveViewWidget::slot_OnRefreshWnd(int key, bool on)
{
    const int wnd = OwnWindow(key);
    if (wnd >= 0)
        m_pTessela->EnableRefresh(wnd, on);
}

void CLiveViewWidget::slot_ChangeShowWnd(int num)
{
    // Only the first page follows this signal; each live page is connected to it.
    if (m_nPageIndex == 0)
        setPageNum(num);
}

void CLiveViewWidget::slot_WndStateChanged(Qt::WindowStates) {}

void CLiveViewWidget::slot_videoFreeStatus(int, int) {}

// ---- Reconnection ----

void CLiveViewWidget::slot_startReconnectTimer()
{
    // A running timer is left alone. Calling start() again would begin the second anew, and
    // signals in quick succession could keep putting the pass off.
    if (!m_reconnectTimer.isActive())
        m_reconnectTimer.start(1000);
}

// Makes one reconnect attempt for one window that waits for it. The caller holds the guard. Each
// early return leaves reconnectWait set, so the window gets its next chance a second later.
void CLiveViewWidget::ReconnectWindow(int window, bool& flaggedSeen)
{
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_nPageIndex, window);
    if (!record || !record->reconnectWait)
        return;
    // Set before the checks below, so the timer goes on for a waiting window even if its device
    // can't be used yet.
    flaggedSeen = true;
    COrgDataStore* store = COrgDataStore::GetInstance();
    LiveDeviceRef device = FetchLiveDevice(long(record->devId));
    // Only login state 2 lets the attempt go on. Without that the reopen would be sent to a device
    // that can't answer it.
    if (!device || store->GetDevLoginState(device->ID) != 2)
        return;
    record->audioEnabled = record->channel < device->AlarmChannel;
    const std::string key = LiveChannelKey(device->ID, record->channel).toStdString();
    LIVE_STREAM_ENTRY entry;
    // A channel without a stored entry starts from default values and gets an entry further down.
    if (!store->GetStreamEntry(key, entry))
        entry = LIVE_STREAM_ENTRY();
    // An entry with a nonzero OpenFlag needs no new request, and the waiting counter isn't
    // touched.
    if (entry.OpenFlag != 0)
        return;
    // An open that never got its answer is asked again after a while.
    if (entry.LiveFlag != 1 && ++m_waitingPasses[window] < kUnansweredPasses)
        return;
    // Reached at once if LiveFlag is 1, and otherwise on the tenth pass: the counter returns above
    // at 1 to 9, and 10 < 10 no longer holds. With one pass a second that is about ten seconds
    // between two requests.
    m_waitingPasses[window] = 0;
    entry.LiveFlag = 0;   // an open of the channel now waits for its answer
    // Stored before the request goes out, so that the next pass finds LiveFlag 0 and starts
    // counting instead of asking again.
    store->SetStreamEntry(key, entry);
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    host->ReopenWindow(record, m_nPageIndex * 1000 + window);
    qDebug() << "ui open";
    // The record still says that the window was recording, so the recording is started again along
    // with the picture.
    if (record->localRecording)
        host->StartHandleRecord(record);
}

// Visits each window once and stops the timer when none of them waits any more.
// slot_startReconnectTimer starts it again.
void CLiveViewWidget::slot_TimerOut()
{
    CLiveWndGuard guard;
    bool flaggedSeen = false;
    for (int window = 0; window < kWindows; ++window)
        ReconnectWindow(window, flaggedSeen);
    if (!flaggedSeen)
        m_reconnectTimer.stop();
}

// ---- Mouse PTZ ----

int CLiveViewWidget::PtzCodeOfGridCommand(int command)
{
    // Command 0 is no direction, and moves nothing.
    static const int codes[] = {-1, 0, 1, 2, 3, 32, 34, 33, 35, 4, 5};
    // The table is not in step with the command: 4 gives 3, 5 gives 32, 6 gives 34 and 7 gives 33.
    // Numbers outside 0 to 10 give -1, which slot_OnPTZSend drops just as it drops command 0.
    return command >= 0 && command <= 10 ? codes[command] : -1;
}

// The window number is ignored, because PtzControl works on the page's active window; the right is
// therefore checked for the active channel too. Speed 0 makes the host take the stored one.
void CLiveViewWidget::slot_OnPTZSend(int, int nCommand, int nType)
{
    const int code = PtzCodeOfGridCommand(nCommand);
    if (code < 0 || !m_pPtzWnd->ActiveChannelHasRight(CPTZwnd::kPtzRight))
        return;
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->PtzControl(m_nPageIndex, code, nType, 0);
}

// Switches PTZ by mouse on or off for the active window. It serves the panel's own button and,
// through RunMenuAction, the window menu.
void CLiveViewWidget::slot_MousePtz()
{
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int active = context->ActiveLiveWnd[m_nPageIndex & 3];
    CPlayWndInfo* record = context->GetWndInfo(m_nPageIndex, active);
    if (!record)
        return;
    // Nothing is played, so the mode stays and the panel's button is flipped back. When the call
    // comes from the menu, RunMenuAction flips the button once more and the two cancel out.
    if (record->playState == 0) {
        m_pPtzWnd->ToggleMouseButton();
        return;
    }
    if (record->mouseMode == 1) {
        m_pTessela->SetFunctionParam(active, 0);
        record->mouseMode = 0;
        return;
    }
    // Remembered before mouseMode is overwritten. The two modes exclude each other, so a zoom that
    // was on has to be ended at the host and its grid button flipped.
    const bool zooming = record->mouseMode == 2;
    m_pTessela->SetFunctionParam(active, 1);
    record->mouseMode = 1;
    if (zooming) {
        ZoomOff(record);
        m_pTessela->setBtnCheck(active, BTN_DIGITAL_ZOOM);
    }
}

// ---- Tours ----

void CLiveViewWidget::slot_updateCmbTourPlan()
{
    // The button is checked while a tour runs. The list stays as it is then, so that it keeps
    // showing the running plan; slot_btnTourPlanClick calls this again after the stop and so picks
    // up changes made meanwhile.
    if (m_pBtnTourPlan->isChecked())
        return;
    m_pCmbTourPlan->clear();
    m_pCmbTourPlan->setIconSize(QSize(1, 24));
    XMLMonitorScheme* scheme = COrgDataStore::GetInstance()->GetMonitorScheme();
    if (!scheme)
        return;
    // The item keeps the plan's id, so a plan deleted meanwhile is never used.
    for (const XMLPlan* plan : scheme->Plans())
        m_pCmbTourPlan->addItem(CWidgetSkin::RowSpacerIcon(), LiveFieldText(plan->name, sizeof(plan->name)), plan->GetId());
}

// Starts or stops the tour of the selected plan. A checkable button has already flipped when
// clicked arrives, so isChecked() tells what the user wants: checked means start, unchecked means
// stop.
void CLiveViewWidget::slot_btnTourPlanClick()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    CLiveViewHost* host = CLiveViewHost::Get();
    if (m_pCmbTourPlan->currentIndex() < 0) {
        m_pBtnTourPlan->setChecked(false);
        return;
    }
    if (m_pBtnTourPlan->isChecked()) {
        XMLMonitorScheme* scheme = COrgDataStore::GetInstance()->GetMonitorScheme();
        XMLPlan* plan = scheme ? scheme->GetPlan(m_pCmbTourPlan->currentData().toInt()) : nullptr;
        if (!plan || !host) {
            // Unchecked first, because slot_updateCmbTourPlan returns at once while the button is
            // checked. The reload then removes a plan that no longer exists.
            m_pBtnTourPlan->setChecked(false);
            slot_updateCmbTourPlan();
            return;
        }
        host->StartTour(plan);
        context->TourRunning = 1;
        context->TourId = plan->id;
        context->TourPlan = plan;
        // The choice is locked for the length of the tour, so the box can't show a plan other than
        // the running one.
        m_pCmbTourPlan->setEnabled(false);
        m_pBtnTourPlan->setToolTip(Tr(LANGKEY("LiveView.stop tour")));
        return;
    }
    if (host)
        host->StopTour();
    context->TourRunning = 0;
    context->TourId = -1;
    context->TourPlan = nullptr;
    m_pCmbTourPlan->setEnabled(true);
    m_pBtnTourPlan->setToolTip(Tr(LANGKEY("LiveView.start tour")));
    slot_updateCmbTourPlan();
}

// ---- Window operations ----

CPlayWndInfo* CLiveViewWidget::LiveRecord(int window) const
{
    // State 1 is a window that shows a channel. Every other window gives null, so callers need a
    // single check. The pointer leads into the shared records: hold the guard for as long as it is
    // used.
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_nPageIndex, window);
    return record && record->state == 1 ? record : nullptr;
}

bool CLiveViewWidget::HasChannelRight(const CPlayWndInfo* record, qlonglong bits) const
{
    return CGlobalContext::GetInstance()->HasChannelRight(LiveChannelKey(long(record->devId), record->channel), bits);
}

// Fills the menu for one window. The number stored with each entry is the one RunMenuAction acts
// on, so a new entry needs a case there. A window without a picture gets only the scale, close-all
// and full-screen entries.
void CLiveViewWidget::BuildWindowMenu(int window, QMenu& menu)
{
    CLiveWndGuard guard;
    // The caption has no data, so slot_OnMenuTriggered ignores a click on it.
    menu.addAction(Tr(LANGKEY("LiveView.Window")) + ":" + QString::number(window + 1));
    auto addTo = [](QMenu* target, const QString& text, int data, bool checkable = false, bool checked = false) {
        QAction* action = target->addAction(text);
        action->setData(data);
        action->setCheckable(checkable);
        action->setChecked(checked);
    };
    CPlayWndInfo* record = LiveRecord(window);
    if (record) {
        LiveDeviceRef device = FetchLiveDevice(long(record->devId));
        if (!device) {
            // The record's device can't be found any more. An empty menu tells slot_OnRBtnWnd to
            // show nothing.
            menu.clear();
            return;
        }
        COrgDataStore* store = COrgDataStore::GetInstance();
        const std::string key = LiveChannelKey(device->ID, record->channel).toStdString();
        if (device->DevFac != 12)
            addTo(&menu, Tr(LANGKEY("LiveView.Ptz simulate")), 2, true, record->mouseMode == 1);
        if (device->DevFac != 4 && device->DevFac != 9)
            addTo(&menu, Tr(LANGKEY("LiveView.Region enlarge")), 3, true, record->mouseMode == 2);
        addTo(&menu, store->GetLocalRecordState(key) ? Tr(LANGKEY("LiveView.Stop Record")) : Tr(LANGKEY("LiveView.Start Record")), 6);
        // Channels are counted from 0, so with TotalChannel 8 the channels 0 to 7 get the stream
        // types further down, and channels from 8 up get remote control instead.
        if (record->channel >= device->TotalChannel)
            addTo(&menu, Tr(LANGKEY("LiveView.Open Remote Control")), 7);
        addTo(&menu, store->GetReplayState(key) ? Tr(LANGKEY("LiveView.Close Instant playback")) : Tr(LANGKEY("LiveView.Instant playback")), 413);
        addTo(&menu, store->GetFreezeState(key) ? Tr(LANGKEY("LiveView.Stop Freeze")) : Tr(LANGKEY("LiveView.Freeze")), 414);
        addTo(&menu, Tr(LANGKEY("LiveView.Image Adjust")), 9);
        menu.addSeparator();
        if (record->channel < device->TotalChannel) {
            QMenu* streams = menu.addMenu(Tr(LANGKEY("LiveView.Stream Type")));
            // Stream types 0 and 1 both count as the main stream, and from 2 up as the extern one.
            // SwitchStream draws the line at the same place.
            addTo(streams, Tr(LANGKEY("LiveView.Main Stream")), 307, true, record->streamType < 2);
            addTo(streams, Tr(LANGKEY("LiveView.Extern Stream")), 308, true, record->streamType > 1);
        }
    }
    QMenu* scale = menu.addMenu(Tr(LANGKEY("LiveView.Window Scale")));
    const std::pair<QString, int> scales[] = {{Tr(LANGKEY("LiveView.Original")), 12}, {Tr(LANGKEY("LiveView.Full-Win")), 13},
                                              {"4:3", 15}, {"3:4", 16}, {"5:4", 17}, {"4:5", 18}, {"16:9", 19},
                                              {"9:16", 20}, {"64:9", 21}, {"9:64", 22}};
    // Scale entries carry the WndScase value plus 12: the mode for 4:3 is 3, its entry 15, and 15
    // - 12 == 3 sets the tick.
    const int current = int(m_pTessela->getScaseType(window));
    for (const auto& [text, data] : scales)
        addTo(scale, text, data, true, data - 12 == current);
    menu.addSeparator();
    if (record)
        addTo(&menu, Tr(LANGKEY("LiveView.Close Video")), 4);
    addTo(&menu, Tr(LANGKEY("LiveView.Close All Video")), 5);
    const bool full = window >= 0 && m_pTessela->isFullScreen();
    addTo(&menu, full ? Tr(LANGKEY("LiveView.Quit Full Screen")) : Tr(LANGKEY("LiveView.Full Screen")), full ? 11 : 10);
}

void CLiveViewWidget::slot_OnRBtnWnd(int nWndNo)
{
    if (m_pTessela->mousMsg(nWndNo))
        return;
    QMenu menu(this);
    BuildWindowMenu(nWndNo, menu);
    if (menu.isEmpty())
        return;
    // Each nested event loop in this class runs with a Modal in place, whether for a menu, a
    // message box or a dialog. A new one needs it too.
    CLiveWndGuard::Modal choosing;
    // The choice is carried out through this signal, while exec() is still running; its return
    // value isn't used.
    connect(&menu, &QMenu::triggered, this, &CLiveViewWidget::slot_OnMenuTriggered);
    menu.exec(QCursor::pos());
}

void CLiveViewWidget::slot_OnMenuTriggered(QAction* action)
{
    if (action && action->data().isValid())
        RunMenuAction(action->data().toInt());
}

// Asks for the window's other stream. The message names the channel and the window but not the
// wanted stream, so the first check matters: it lets the request out only when the wanted stream
// isn't the one shown. Stream 2 is sent at streamType 1 and dropped at streamType 2.
void CLiveViewWidget::SwitchStream(CPlayWndInfo* record, int stream)
{
    if ((stream == 1 && record->streamType < 2) || (stream == 2 && record->streamType > 1))
        return;
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof(msg));
    msg.msgId = 159;
    msg.msgKind = MsgKind_Request;
    msg.devId = record->devId;
    msg.param1 = record->channel;
    msg.param2 = record->wndIndex;
    msg.addr1 = uint64_t(reinterpret_cast<quintptr>(record->wndWidget));
    msg.addr2 = record->nativeWnd;
    host->SendLogicMsg(msg);
}

// Carries out a menu choice on the page's active window, not on a window number from the menu, so
// the right-clicked window must have become the active one by then.
void CLiveViewWidget::RunMenuAction(int data)
{
    CLiveWndGuard guard;
    const int window = CGlobalContext::GetInstance()->ActiveLiveWnd[m_nPageIndex & 3];
    CPlayWndInfo* record = LiveRecord(window);
    // The scale needs no playing window and is handled before the record is checked. 14 is left
    // out because it would be WndScase 2, which no entry offers.
    if (data >= 12 && data <= 22 && data != 14) {
        m_pTessela->setScaseType(WndScase(data - 12), window);
        return;
    }
    // Closing everything and full screen concern the whole page, so they too come before the check
    // for a playing window.
    switch (data) {
    case 5:
        slot_closeAllWnd();
        return;
    case 10:
    case 11:
        m_pTessela->ChangeFull(data == 10);
        return;
    default:
        break;
    }
    if (!record)
        return;
    switch (data) {
    case 307:
    case 308:
        SwitchStream(record, data == 307 ? 1 : 2);
        break;
    case 413:
        SwitchReplay(record);
        break;
    case 2:
        slot_MousePtz();
        // The panel's button wasn't clicked when the choice came from the menu, so it is flipped
        // here to match the mode.
        m_pPtzWnd->ToggleMouseButton();
        break;
    case 3:
        // Likewise the grid's button has to be flipped by hand here. A click on the button itself
        // comes in through slot_OnWndBtnClick and needs no such step. Recording below works the
        // same way.
        m_pTessela->setBtnCheck(window, BTN_DIGITAL_ZOOM);
        SwitchZoom(window, record);
        break;
    case 4:
        CloseWnd(record);
        break;
    case 6:
        m_pTessela->setBtnCheck(window, BTN_LOCAL_RECORD);
        SwitchRecord(record);
        break;
    case 7:
        // From now on slot_DbClickWnd and slot_OnRBtnWnd leave this window's clicks alone, as they
        // belong to the remote side.
        m_pTessela->setMousMsg(window, true);
        break;
    case 9:
        ShowImageAdjust();
        break;
    case 300:
        ShowRemoteConfig(record);
        break;
    case 414:
        SwitchFreeze(record);
        break;
    default:
        break;
    }
}

void CLiveViewWidget::slot_OnWndBtnClick(int nWnd, Btn_type_EX btntype)
{
    // Saving the view takes in the whole page, so it must work even when the clicked window has no
    // picture.
    if (btntype == BTN_SAVE_VIEW) {
        SaveView();
        return;
    }
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(nWnd);
    if (!record)
        return;
    switch (btntype) {
    case BTN_LOCAL_RECORD:
        SwitchRecord(record);
        break;
    case BTN_SNAPSHOT:
        Snapshot(record);
        break;
    case BTN_AUDIO:
        SwitchSound(record);
        break;
    case BTN_INSTANT_PLAYBACK:
        SwitchReplay(record);
        break;
    case BTN_DIGITAL_ZOOM:
        SwitchZoom(nWnd, record);
        break;
    case BTN_CLOSE_VIDEO:
        CloseWnd(record);
        break;
    default:
        break;
    }
}

// Closes one window's video. If the window is recording, the user is asked first, since closing
// ends the recording as well.
void CLiveViewWidget::CloseWnd(CPlayWndInfo* record)
{
    CLiveWndGuard guard;
    const int window = record->wndIndex;
    bool close = true;
    if (record->localRecording) {
        CInformation box;
        box.SetText(Tr(LANGKEY("LiveView.This operation will stop local record,continue or not?")));
        box.ShowCancelButton();
        CLiveWndGuard::Modal asking;
        close = box.exec() == 1;
    }
    if (close)
        if (CLiveViewHost* host = CLiveViewHost::Get())
            host->CloseVideo(m_nPageIndex * 1000 + window, 1, 0);
    m_pTessela->SetFunctionParam(window, -1);
    record->mouseMode = -1;
}

// Closes every window of the page, including those the present layout doesn't show. Unlike
// CloseWnd it doesn't ask about running recordings.
void CLiveViewWidget::slot_closeAllWnd()
{
    CLiveWndGuard guard;
    CLiveViewHost* host = CLiveViewHost::Get();
    for (int window = 0; window < kWindows; ++window) {
        if (host)
            host->CloseVideo(m_nPageIndex * 1000 + window, 1, 0);
        m_pTessela->SetFunctionParam(window, -1);
        if (CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_nPageIndex, window))
            record->mouseMode = -1;
    }
}

void CLiveViewWidget::SwitchRecord(CPlayWndInfo* record)
{
    CLiveWndGuard guard;
    CLiveViewHost* host = CLiveViewHost::Get();
    // Recording locally needs the backup right on the channel; stopping is always allowed.
    if (!host || (!record->localRecording && !HasChannelRight(record, kBackupRight))) {
        // The click or the menu has already flipped the button, so a refusal puts it back to what
        // the record says.
        m_pTessela->SetBtnCheck(record->wndIndex, BTN_LOCAL_RECORD, record->localRecording);
        return;
    }
    // The host does the switching and the page doesn't set localRecording itself; it only tells
    // the user when the result isn't 0.
    const int result = host->SwitchHandleRecord(m_nPageIndex * 1000 + record->wndIndex);
    if (result == 0)
        return;
    CInformation box;
    box.SetText(result == -1 ? Tr(LANGKEY("LiveView.The directory is not exist!"))
                : result == -2 ? Tr(LANGKEY("LiveView.There is no enough disk space!")) : QString());
    CLiveWndGuard::Modal telling;
    box.exec();
}

// Switches a window's sound so that at most one window of the page has soundOn set. That flag also
// decides what slot_onActiveWnd does when the user moves on to another window.
void CLiveViewWidget::SwitchSound(CPlayWndInfo* record)
{
    CLiveWndGuard guard;
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    const int window = record->wndIndex;
    if (record->soundOn) {
        host->CloseSound(record);
        host->StopAllSound();
        record->soundOn = false;
        record->audioStarted = false;
        m_pTessela->SetWndBtnState(window, BTN_AUDIO, 0);
        host->EmitFreshRtMonitor(window);
        return;
    }
    // While a talk is open no window sound may start. The button, which the click has flipped,
    // goes back to off.
    if (CGlobalContext::GetInstance()->TalkDevice != 0) {
        m_pTessela->SetWndBtnState(window, BTN_AUDIO, 0);
        host->EmitFreshRtMonitor(window);
        return;
    }
    // Whatever was audible is stopped before the new sound is opened, as the two would otherwise
    // be heard together.
    host->StopAllSound();
    record->soundOn = true;
    host->OpenSound(record);
    record->audioStarted = true;
    host->GetVolume(record);
    for (int other = 0; other < kWindows; ++other) {
        if (other == window) {
            m_pTessela->SetWndBtnState(other, BTN_AUDIO, 1);
            host->EmitFreshRtMonitor(other);
        } else if (CPlayWndInfo* shown = LiveRecord(other)) {
            // The flag has to go as well as the sound; if it stayed, slot_onActiveWnd would open
            // the old sound again as soon as that window became active.
            shown->soundOn = false;
            m_pTessela->SetWndBtnState(other, BTN_AUDIO, 0);
        }
    }
}

// Builds the file path for a snapshot, or returns an empty string if there is no picture, device
// or usable folder. Channels are shown from 1: a device named Gate, channel 0 and format 0 give
// Gate_, the translated word for channel, _1-, the local time and .jpg. Any other format gives
// .bmp.
QString CLiveViewWidget::MakePicturePath(int window, int& format)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(window);
    if (!record)
        return QString();
    LiveDeviceRef device = FetchLiveDevice(long(record->devId));
    if (!device)
        return QString();
    CGlobalContext* context = CGlobalContext::GetInstance();
    const QString folder = context->PicturePath;
    // mkpath also succeeds when the folder is there already, so only an empty path or one that
    // can't be made ends the snapshot.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    format = context->Picture;
    // The address is used if the device has no name, so that files of different devices can be
    // told apart.
    QString name = LiveFieldText(device->DevName, sizeof(device->DevName));
    if (name.isEmpty())
        name = LiveFieldText(device->Adress, sizeof(device->Adress));
    // The device part comes from the device: it never leaves the folder or names a hidden file.
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    // Runs once at most, because the first character is an underscore afterwards: ..a becomes _.a.
    while (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    const QString file = QStringLiteral("%1_%2_%3-%4%5")
                             .arg(name, Tr(LANGKEY("LiveView.Channel")))
                             .arg(record->channel + 1)
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")))
                             .arg(format == 0 ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    return QDir::cleanPath(folder) + "/" + file;
}

void CLiveViewWidget::Snapshot(CPlayWndInfo* record)
{
    CLiveWndGuard guard;
    int format = 0;
    const QString path = MakePicturePath(record->wndIndex, format);
    if (path.isEmpty())
        return;
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->CapturePicture(m_nPageIndex * 1000 + record->wndIndex, path, format);
}

// Starts or stops instant playback. The state is looked up by device and channel, not in the
// record, so two windows with the same channel see the same state. Stopping needs no right.
void CLiveViewWidget::SwitchReplay(CPlayWndInfo* record)
{
    CLiveWndGuard guard;
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    const std::string key = LiveChannelKey(long(record->devId), record->channel).toStdString();
    if (COrgDataStore::GetInstance()->GetReplayState(key)) {
        host->StopReplay(int(record->devId), record->channel);
        return;
    }
    // Instant playback needs the playback right on the channel.
    if (HasChannelRight(record, kPlaybackRight))
        host->StartReplay(int(record->devId), record->channel, m_nPageIndex * 1000 + record->wndIndex);
}

void CLiveViewWidget::slot_ReplayChange(int key, bool on)
{
    const int window = OwnWindow(key);
    if (window < 0)
        return;
    // The strip opens and closes on this signal and not in SwitchReplay, so it shows what the
    // playback really does and not what was asked for.
    if (on)
        m_pTessela->OpenPlayBackSlider(window);
    else
        m_pTessela->ClosePlayBackSlider(window);
}

// Switches digital zoom for a window. Turning it off is told to the host at once; turning it on
// only sets the mode, and the host hears of it when slot_RealRange brings a rectangle.
void CLiveViewWidget::SwitchZoom(int window, CPlayWndInfo* record)
{
    CLiveWndGuard guard;
    if (record->mouseMode == 2) {
        ZoomOff(record);
        m_pTessela->SetFunctionParam(window, 0);
        record->mouseMode = 0;
        return;
    }
    // This also takes over from PTZ by mouse, since the grid has a single function parameter for
    // each window.
    m_pTessela->SetFunctionParam(window, 2);
    record->mouseMode = 2;
}

// Finds the page's active window and its size in pixels. The size is written only when the result
// is true, so a caller that goes on after false keeps the value it passed in.
bool CLiveViewWidget::ActiveWnd(int& active, QSize& size) const
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    active = context->ActiveLiveWnd[m_nPageIndex & 3];
    if (active < 0 || active > context->LiveWndCount)
        return false;
    int width = 0;
    int height = 0;
    m_pTessela->GetWindowRect(active, width, height);
    size = QSize(width, height);
    return true;
}

void CLiveViewWidget::ZoomOff(CPlayWndInfo* record) const
{
    int active = -1;
    QSize size;
    ActiveWnd(active, size);
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->DigitalZoom(record, false, QPoint(), QPoint(), size);
}

// Turns a rectangle drawn in a window into a zoom request. The zoom mode itself stays on, so the
// user can draw again.
void CLiveViewWidget::slot_RealRange(int nWndIndex, QPoint start, QPoint end)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(nWndIndex);
    int active = -1;
    QSize size;
    if (!record || !ActiveWnd(active, size))
        return;
    // The direction of the drag decides: from x 100 to 300 zooms in, from 300 to 100 sends zoom
    // off. A point left of the window counts as 0, so a drag from 0 to -20 is off as well.
    const bool on = start.x() < std::max(end.x(), 0);
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->DigitalZoom(record, on, start, end, size);
}

// Tells whether a window may take part in a swap. slot_ExchangeDisplay asks for both windows, and
// one refusal stops the swap.
bool CLiveViewWidget::MaySwap(const CPlayWndInfo* record) const
{
    if (record->wndKind >= 2)
        return false;
    const std::string key = LiveChannelKey(long(record->devId), record->channel).toStdString();
    // A channel in instant playback stays where it is, as the playback was started for this
    // window's key.
    if (record->state == 1 && COrgDataStore::GetInstance()->GetReplayState(key))
        return false;
    LiveDeviceRef device = FetchLiveDevice(long(record->devId));
    // A window without a known device may swap, so a picture can be dragged to an empty place.
    // With a known device the stream has to be open, and the vendors 4 and 9 are refused.
    if (!device)
        return true;
    LIVE_STREAM_ENTRY entry;
    return device->DevFac != 4 && device->DevFac != 9 && COrgDataStore::GetInstance()->GetStreamEntry(key, entry) &&
           entry.OpenFlag == 1;
}

// Swaps what two windows show: the request goes to the logic side, then the buttons, mouse modes
// and the grid are brought into line. At least one of the two has to be playing.
void CLiveViewWidget::slot_ExchangeDisplay(int nSrcWndIndex, int nDstWndIndex)
{
    // The message below carries both native handles, and they are 0 until the windows have been
    // made.
    MakeWindows();
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    CPlayWndInfo* source = context->GetWndInfo(m_nPageIndex, nSrcWndIndex);
    CPlayWndInfo* target = context->GetWndInfo(m_nPageIndex, nDstWndIndex);
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!source || !target || !host || (source->state != 1 && target->state != 1) || !MaySwap(source) ||
        !MaySwap(target))
        return;
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof(msg));
    msg.msgId = 156;
    msg.msgKind = MsgKind_Request;
    msg.param1 = int32_t(source->devId);
    msg.param2 = int32_t(target->devId);
    msg.param3 = source->channel;
    msg.param4 = target->channel;
    msg.addr1 = uint64_t(reinterpret_cast<quintptr>(source->wndWidget));
    msg.addr2 = uint64_t(reinterpret_cast<quintptr>(target->wndWidget));
    msg.addr3 = source->nativeWnd;
    msg.addr4 = target->nativeWnd;
    // In this message devId holds the source window's key and not a device; the devices are in
    // param1 and param2. Window 3 of page 1 goes in as 1003.
    msg.devId = uint32_t(m_nPageIndex * 1000 + nSrcWndIndex);
    msg.value1 = m_nPageIndex * 1000 + nDstWndIndex;
    host->SendLogicMsg(msg);
    // A recording belongs to the channel, so its button state moves with the picture. The source
    // state is saved first because the next line overwrites it.
    const bool sourceRecording = m_pTessela->btncheck(nSrcWndIndex, BTN_LOCAL_RECORD);
    m_pTessela->SetBtnCheck(nSrcWndIndex, BTN_LOCAL_RECORD, m_pTessela->btncheck(nDstWndIndex, BTN_LOCAL_RECORD));
    m_pTessela->SetBtnCheck(nDstWndIndex, BTN_LOCAL_RECORD, sourceRecording);
    // Zoom and PTZ by mouse are not carried over: both windows start again with neither, at the
    // host, in the grid and in the record.
    for (const auto& [window, record] : {std::make_pair(nSrcWndIndex, source), std::make_pair(nDstWndIndex, target)}) {
        m_pTessela->SetBtnCheck(window, BTN_DIGITAL_ZOOM, false);
        ZoomOff(record);
        m_pTessela->SetFunctionParam(window, 0);
        record->mouseMode = 0;
    }
    // Comes last, as the steps above still address the buttons by the window numbers from before
    // the exchange.
    m_pTessela->ExchangeDisplay(nSrcWndIndex, nDstWndIndex);
}

// ---- Instant playback strip, remote control, volume, freeze ----

void CLiveViewWidget::slot_ReplayPos(int key, int value, long time)
{
    const int window = OwnWindow(key);
    if (window >= 0)
        m_pTessela->SetPlayBackSliderPos(window, value, time);
}

void CLiveViewWidget::slot_btnStopClick(int window, bool pause)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(window);
    if (CLiveViewHost* host = CLiveViewHost::Get(); host && record)
        host->PauseReplay(int(record->devId), record->channel, pause);
}

// Only asks for the stop. The strip itself closes when slot_ReplayChange hears that the playback
// has ended.
void CLiveViewWidget::slot_btnCloseClick(int window)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(window);
    if (CLiveViewHost* host = CLiveViewHost::Get(); host && record)
        host->StopReplay(int(record->devId), record->channel);
}

void CLiveViewWidget::slot_ReplaySeek(int window, int position)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(window);
    if (CLiveViewHost* host = CLiveViewHost::Get(); host && record)
        host->SeekReplay(int(record->devId), record->channel, position);
}

void CLiveViewWidget::slot_RectanglePoint(int nWndIndex, QPoint start, QPoint end)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(nWndIndex);
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!record || !host)
        return;
    Inner_Msg_t msg;
    // Clears the whole message before filling it, so the words of this notification must be set
    // after the call.
    CLiveViewHost::FillWndNotify(msg, MSG_RECTANGLE_REGION, *record);
    msg.value2 = record->wndIndex;
    msg.value3 = m_nPageIndex;
    SetMsgPoint(msg.text1, start);
    SetMsgPoint(msg.text2, end);
    host->SendLogicMsg(msg);
}

// The signal doesn't name a window, so the event goes to the active one.
void CLiveViewWidget::slot_MouseMsg(int nMousType, int nDownUp, QPoint pt)
{
    CLiveWndGuard guard;
    int active = -1;
    QSize size;
    // The point means something only in relation to the width and height sent with it, so an empty
    // window sends nothing.
    if (!ActiveWnd(active, size) || size.width() <= 0 || size.height() <= 0)
        return;
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->SendMouseClick(m_nPageIndex * 1000 + active, nMousType, nDownUp, pt, size.width(), size.height());
}

void CLiveViewWidget::slot_setDecVoice(int nWndIndex, int nVoice)
{
    CLiveWndGuard guard;
    CPlayWndInfo* record = LiveRecord(nWndIndex);
    // A volume change counts only for the window whose sound is on; the slider of a silent window
    // has no effect.
    if (CLiveViewHost* host = CLiveViewHost::Get(); host && record && record->soundOn)
        host->SetVolume(record, nVoice);
}

void CLiveViewWidget::slot_setVoice(int value)
{
    // Only playback grids have a volume control; the live grid takes no notice.
    m_pTessela->SetVoiceValue(-1, value);
}

// Freezes or releases a channel's picture. The new state is stored right away, without waiting for
// a reply, so the menu text changes at once; slot_FreezeChange corrects the state if a later
// report differs.
void CLiveViewWidget::SwitchFreeze(CPlayWndInfo* record)
{
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    const std::string key = LiveChannelKey(long(record->devId), record->channel).toStdString();
    COrgDataStore* store = COrgDataStore::GetInstance();
    const bool frozen = store->GetFreezeState(key);
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof(msg));
    msg.msgId = MSG_SET_DEV_CONFIG;
    msg.msgKind = MsgKind_Request;
    msg.devId = record->devId;
    msg.value1 = kFreezeCommand;
    msg.param2 = frozen ? 2 : 1;
    host->SendLogicMsg(msg);
    // The window key, as the freeze notification hands it back to the pages.
    store->SetFreezeState(key, !frozen, m_nPageIndex * 1000 + record->wndIndex);
}

// Takes over a reported freeze state. It doesn't check whose window the key names: the state is
// kept by channel, so the first page to get the signal updates the store, and the others find it
// equal and do nothing.
void CLiveViewWidget::slot_FreezeChange(int key, QString channelKey, long id, int frozen)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    const std::string channel = channelKey.toStdString();
    if (store->GetFreezeState(channel) != (frozen != 0)) {
        store->SetFreezeState(channel, frozen != 0, key);
        store->SetDevFreeze(int(id), &frozen);
    }
}

void CLiveViewWidget::ShowImageAdjust()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->ActiveLivePage = m_nPageIndex;
    // Puts the dialog in the middle of the primary screen. With an area 1920 wide from 0 and a
    // dialog 400 wide, the left edge is 959 - 199 = 760.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_pImageDialog->move(screen->availableGeometry().center() - m_pImageDialog->rect().center());
    // Has to come before exec(), which doesn't return until the dialog is closed.
    m_pImageDialog->SetCurrentWnd(context->ActiveLiveWnd[m_nPageIndex & 3]);
    CLiveWndGuard::Modal adjusting;
    m_pImageDialog->exec();
}

void CLiveViewWidget::ShowRemoteConfig(const CPlayWndInfo* record)
{
    LiveDeviceRef device = FetchLiveDevice(long(record->devId));
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!device || !host)
        return;
    // Override cursors are stacked, so each one set needs its restore. The early return above
    // comes before this line for that reason.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The configuration page may wait for replies that the pump hands over.
    CLiveWndGuard::Modal configuring;
    // The host gets a bare pointer, so the device reference has to stay in scope until the call
    // returns.
    host->OpenRemoteConfig(device.get());
    QApplication::restoreOverrideCursor();
}

// ---- Saved views ----

void CLiveViewWidget::SaveView()
{
    CSaveViewDialog dialog(nullptr);
    CLiveWndGuard::Modal naming;
    if (dialog.exec() == 1)
        SaveView(dialog.m_strGroupID, dialog.m_strViewName);
}

// Stores the page's layout and the channels in it as a named view. It returns false if the view
// couldn't be added, and then the view trees aren't told to reload.
bool CLiveViewWidget::SaveView(const QString& groupId, const QString& name)
{
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    SAVED_VIEW view;
    view.Groudid = groupId;
    view.Name = name;
    view.ScreenNumber = QString::number(context->LiveWndCount);
    // Only windows of the present layout are saved, and never more than have records: with 4
    // windows shown, 0 to 3 are looked at.
    for (int window = 0; window < std::min(context->LiveWndCount, kWindows); ++window) {
        const CPlayWndInfo* record = context->GetWndInfo(m_nPageIndex, window);
        // Windows of another kind are left out, not saved as blanks. Each entry carries its own
        // number, so windows 0 and 2 return to places 0 and 2.
        if (!record || record->wndKind != 1)
            continue;
        SAVED_VIEW_WND wnd;
        wnd.WndNo = QString::number(window);
        wnd.RealPlayType = QString::number(record->streamType);
        wnd.DevID = QString::number(record->devId);
        wnd.ChannelNo = QString::number(record->channel);
        wnd.PlayStatus = QString::number(record->playState);
        wnd.ShowType = QStringLiteral("0");
        wnd.NerverFocus = QString::number(record->autoSwitch);
        view.WndList.append(wnd);
    }
    if (!XMLViewInfo::AddView(view))
        return false;
    // The view trees reload on the main window's signal.
    if (QObject* main = CMainWindowLink::Get())
        QMetaObject::invokeMethod(main, "sig_updateView");
    return true;
}
