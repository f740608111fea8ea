/*
 * Arranges video cells of one kind in pages, passes calls down to them and sends their events up
 * as signals. The constructor loads the layouts, then builds cells and tool bar; choosing a page
 * size or a layout sets the page state, and updatePages places the cells by show mode. Paging,
 * maximising, full screen and remote control share that state, so the old page is hidden before it
 * changes and the new one laid out after. Cells are addressed by index, and GetVideoWidget turns a
 * bad index into null.
 */
#include "Tessela.h"

#include "CAlarmWidget.h"
#include "CMonitorToolBar.h"
#include "CMonitorWidget.h"
#include "CPlaybackToolBar.h"
#include "CPlaybackWidget.h"
#include "CTourWidget.h"
#include "CVideoTitleWidget.h"
#include "SplitLayoutManager.h"
#include "StyleSettings.h"
#include "TesselaLanguage.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

// Pixels kept free below the cells of live and tour grids; the bar and the display area must use
// the same value.
constexpr int kLiveBarHeight = 50;
// Window counts of the built-in layouts, in the same order, so a position here is also an index
// into normalLayouts.
const int kNormalCounts[10] = {1, 4, 6, 8, 9, 16, 25, 36, 49, 64};

void RegisterTypes()
{
    // The static initialiser runs once, however many grids are made. Qt needs the names to carry
    // these types through queued connections.
    static const bool registered = [] {
        qRegisterMetaType<Btn_type_EX>("Btn_type_EX");
        qRegisterMetaType<WndMessage_type>("WndMessage_type");
        qRegisterMetaType<WndScase>("WndScase");
        qRegisterMetaType<Qt::WindowStates>("Qt::WindowStates");
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace

CTessela::CTessela(QWidget* parent, _WND_TYPE type, int count) : QWidget(parent), m_wndCount(count), m_wndType(type)
{
    RegisterTypes();
    // Has to come before a page is chosen, because CurrentLayout reads these tables. They belong
    // to the whole process, so a further grid loads them again for the others too.
    SplitLayoutManager::GetInstance()->LoadLayouts();
    setAcceptDrops(false);
    m_disPlayRect = new QWidget(this);
    m_disPlayRect->setObjectName("m_disPlayRect");
    setMouseTracking(true);
    BuildCells();
    m_titleBar = new CVideoTitleWidget(this);
    // Made after the cells and raised, so it lies over them; it stays hidden until showTitle
    // places it on a cell.
    m_titleBar->raise();
    m_titleBar->hide();
    if (m_wndType == WND_TYPE_ALARM)
        m_titleBar->SetAlarmMode();
    else if (m_wndType == WND_TYPE_PLAYBACK)
        m_titleBar->SetPlaybackMode();
    ApplyStyle();
    // The grid filters its own events to report changes of its window state.
    installEventFilter(this);
}

CTessela::~CTessela()
{
    removeEventFilter(this);
    // The layout manager is left alone; only the style values go with the grid.
    StyleSettings::ReleaseInstance();
    qDebug() << "~CTessela";
}

// Makes the cells in index order, so m_cells[i] is the cell with index i, and then the tool bar
// that goes with the kind. An alarm grid gets no bar, which is why other methods test the bar
// pointers before use.
void CTessela::BuildCells()
{
    // An unknown kind has no cell class. Setting the count to 0 keeps the page loops from reaching
    // into the empty list.
    if (m_wndType < WND_TYPE_LIVE || m_wndType > WND_TYPE_TOUR) {
        m_wndCount = 0;
        return;
    }
    for (int i = 0; i < m_wndCount; ++i) {
        CVideoWidget* cell = nullptr;
        switch (m_wndType) {
        case WND_TYPE_LIVE: cell = new CMonitorWidget(this, i); break;
        case WND_TYPE_ALARM: cell = new CAlarmWidget(this, i); break;
        case WND_TYPE_PLAYBACK: cell = new CPlaybackWidget(this, i); break;
        default: cell = new CTourWidget(this, i); break;
        }
        cell->SetKind(m_wndType);
        cell->hide();
        m_cells.push_back(cell);
        // Only these kinds support dragging a cell onto another, and the filter lets the grid see
        // the mouse events of their cells.
        if (m_wndType == WND_TYPE_LIVE || m_wndType == WND_TYPE_TOUR) {
            cell->installEventFilter(this);
            m_dragEnable[i] = 1;
        }
    }
    if (m_wndType == WND_TYPE_LIVE) {
        m_monitorBar = new CMonitorToolBar(this);
        // The signature in the text picks the overload: one number is a page size, two are a
        // layout kind and index.
        connect(m_monitorBar, SIGNAL(changePageNum(int)), this, SLOT(slot_changePageNo(int)));
        connect(m_monitorBar, SIGNAL(changePageNum(int)), this, SIGNAL(sig_wndNumberChanged(int)));
        connect(m_monitorBar, SIGNAL(wndfullScreen()), this, SLOT(slot_wndfullScreen()));
        connect(m_monitorBar, SIGNAL(wndBtnClicked(Btn_type_EX)), this, SLOT(slot_OnWndBtnClicked(Btn_type_EX)));
        connect(m_monitorBar, SIGNAL(voiceChanged(int)), this, SLOT(slot_VoiceChanged(int)));
        connect(m_monitorBar, SIGNAL(sig_btnWndSwidch(int,int)), this, SLOT(slot_changePageNo(int,int)));
    } else if (m_wndType == WND_TYPE_TOUR) {
        // A tour uses the live bar without navigation buttons, and its full screen, voice and
        // button signals are not connected.
        m_monitorBar = new CMonitorToolBar(this);
        m_monitorBar->AttachMoreMenu();
        m_monitorBar->HideNavigationButtons();
        connect(m_monitorBar, SIGNAL(changePageNum(int)), this, SLOT(slot_changePageNo(int)));
        connect(m_monitorBar, SIGNAL(changePageNum(int)), this, SIGNAL(sig_wndNumberChanged(int)));
        connect(m_monitorBar, SIGNAL(sig_btnWndSwidch(int,int)), this, SLOT(slot_changePageNo(int,int)));
    } else if (m_wndType == WND_TYPE_PLAYBACK) {
        m_playbackBar = new CPlaybackToolBar(this);
        connect(m_playbackBar, SIGNAL(wndBtnClicked(Btn_type_EX)), this, SLOT(slot_OnWndBtnClicked(Btn_type_EX)));
        connect(m_playbackBar, SIGNAL(voiceChanged(int)), this, SLOT(slot_VoiceChanged(int)));
        connect(m_playbackBar, SIGNAL(wndfullScreen()), this, SLOT(slot_wndfullScreen()));
        connect(m_playbackBar, SIGNAL(playposeChanged(int)), this, SLOT(slot_SliderMoved(int)));
        connect(m_playbackBar, SIGNAL(sig_TimerSliderMoved()), this, SLOT(slot_TimerSliderMoved()));
        connect(m_playbackBar, SIGNAL(sig_TimerSliderDbClicked()), this, SLOT(slot_TimerSliderDbClick()));
    }
}

void CTessela::ApplyStyle()
{
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    const QString colour = manager->style == 1 ? "#191c20" : "#5c6576";
    // The frame colour is appended after the skin's sheet, so it wins over an equally specific
    // rule there and applies even when the sheet is empty.
    setStyleSheet(manager->ReadStyleSheet("/liveviewsheet.qss") + "QFrame{background-color:" + colour + ";}");
}

void CTessela::SetLanguageFile(const QString& path)
{
    tessela::SetLanguagePath(path);
}

// Layout and pages

const SplitLayout& CTessela::CurrentLayout() const
{
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    // Any kind other than 0 means the custom table. The index has to be 0 to 9, and both forms of
    // slot_changePageNo keep it there.
    return m_layoutKind != 0 ? manager->customLayouts[m_layoutIndex] : manager->normalLayouts[m_layoutIndex];
}

// One past the last cell of the page, cut off at the cell count: with 32 cells and 36 to a page
// the first page ends at 32.
int CTessela::PageEnd() const
{
    return qMin((m_page + 1) * m_wndPerPage, m_wndCount);
}

// Works on the current page and page size, so it must run before either of them changes; otherwise
// cells of the old page stay on screen.
void CTessela::HidePageCells()
{
    for (int i = PageFirst(); i < PageEnd(); ++i)
        m_cells[i]->hide();
}

void CTessela::LayOutPageCells()
{
    // Cells are placed by their position within the page, so the same layout serves all pages.
    const QRect area = m_disPlayRect->geometry();
    const int windows = CurrentLayout().count;
    for (int i = PageFirst(); i < PageEnd(); ++i) {
        const int position = i - PageFirst();
        // Positions the layout has no window for stay hidden.
        if (position >= windows) {
            m_cells[i]->hide();
            continue;
        }
        QRect rect;
        CalcPageRect(rect, position, area);
        m_cells[i]->setGeometry(rect);
        m_cells[i]->show();
    }
}

// Gives one cell the whole display area. It does not hide the others; callers do that where
// needed.
void CTessela::FillDisplayArea(int n)
{
    if (CVideoWidget* cell = GetVideoWidget(n)) {
        cell->setGeometry(m_disPlayRect->geometry());
        cell->show();
    }
}

// Scales the raster lines of window n to the size of area. In 600 by 400 pixels with 6 by 6 lines,
// window {0, 4, 2, 6} spans 400 to 600 across and 0 to 133 down, and comes out as 401, 1 to 599,
// 132. The offset of area is not used.
void CTessela::CalcPageRect(QRect& rect, int n, QRect area) const
{
    const SplitLayout& layout = CurrentLayout();
    if (n < 0 || n >= layout.count || n >= static_cast<int>(layout.wnds.size()) || layout.row < 1 || layout.col < 1) {
        rect = QRect();
        return;
    }
    const double xs = double(area.width()) / layout.col;
    const double ys = double(area.height()) / layout.row;
    const SplitWndRect& w = layout.wnds[n];
    const int left = int(xs * w.y1), right = int(xs * w.y2);
    const int top = int(ys * w.x1), bottom = int(ys * w.x2);
    // Pulling each side in by one pixel leaves a thin gap between neighbours for the background to
    // show through.
    rect.setCoords(left + 1, top + 1, right - 1, bottom - 1);
}

void CTessela::updatePages()
{
    // Nothing can be placed before a page size has been chosen.
    if (m_wndPerPage <= 0)
        return;
    if (m_showMode == SHOW_MODE_MAXIMISED) {
        for (int i = PageFirst(); i < PageEnd(); ++i) {
            // Only the active cell is shown, and only if it is on this page.
            if (i == m_activeWnd)
                FillDisplayArea(i);
            else
                m_cells[i]->hide();
        }
    } else if (m_showMode == SHOW_MODE_PAGE) {
        LayOutPageCells();
    } else {
        // With one cell to a page, the page number is the cell index.
        FillDisplayArea(m_page);
    }
}

// Callers rely on this check and pass on whatever index they got, including the -1 that stands for
// no cell.
CVideoWidget* CTessela::GetVideoWidget(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_cells.size()))
        return nullptr;
    return m_cells[n];
}

void CTessela::SetShowWndNo(int n)
{
    // The live bar is told as well, since the change did not come from it.
    if (m_wndType == WND_TYPE_LIVE && m_monitorBar)
        m_monitorBar->SetShowWndNo(n);
    slot_changePageNo(n);
}

// Switches to nNum cells a page, starting again at the first page. The order matters: hide the old
// page, set the new state, then announce and lay out.
void CTessela::slot_changePageNo(int nNum)
{
    // More cells than the grid owns is refused and the current page stays.
    if (nNum > m_wndCount)
        return;
    HidePageCells();
    m_page = 0;
    // No built-in layout has 32 windows, so 36 is used and the cells that do not exist are left
    // out by PageEnd.
    m_wndPerPage = nNum == 32 ? 36 : nNum;
    // A count missing from the table leaves the previous layout in place; LayOutPageCells then
    // hides the positions that have no window.
    for (int i = 0; i < 10; ++i) {
        if (kNormalCounts[i] == m_wndPerPage) {
            m_layoutKind = 0;
            m_layoutIndex = i;
        }
    }
    // Keeps the active cell on the first page, which is now the one shown.
    if (m_activeWnd == -1 || m_activeWnd >= nNum)
        slot_setActiveWnd(0);
    m_showMode = m_wndPerPage == 1 ? SHOW_MODE_SINGLE : SHOW_MODE_PAGE;
    emit sig_wndNumberChanged(m_wndPerPage);
    updatePages();
}

void CTessela::slot_changePageNo(int type, int no)
{
    if (no < 0 || no > 9)
        return;
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    // A normal layout is reduced to its window count, and the other overload finds the index from
    // that.
    if (type == 0) {
        const int count = manager->normalLayouts[no].count;
        emit sig_wndNumberChanged(count);
        slot_changePageNo(count);
        return;
    }
    // A custom layout is stored by index, because its window count may match several others.
    HidePageCells();
    m_page = 0;
    m_layoutKind = type;
    m_layoutIndex = no;
    m_wndPerPage = manager->customLayouts[no].count;
    if (m_activeWnd == -1 || m_activeWnd >= m_wndPerPage)
        slot_setActiveWnd(0);
    m_showMode = m_wndPerPage == 1 ? SHOW_MODE_SINGLE : SHOW_MODE_PAGE;
    emit sig_wndNumberChanged(m_wndPerPage);
    updatePages();
}

// Counts full pages only: 64 cells at 9 a page make 7, and 32 cells at 36 a page make 0, so
// OnNextPage then does nothing.
int CTessela::GetTotalPages() const
{
    return m_wndPerPage > 0 ? m_wndCount / m_wndPerPage : 0;
}

void CTessela::GetShowMode(__WND_SHOW_MODE& mode) const
{
    mode = static_cast<__WND_SHOW_MODE>(m_showMode);
}

// Pages are counted from 0, so the last one is GetTotalPages() - 1; a call there changes nothing
// and sends no signal.
void CTessela::OnNextPage()
{
    if (m_page + 1 >= GetTotalPages())
        return;
    HidePageCells();
    ++m_page;
    // Turning the page ends a maximised view. One cell to a page keeps its single mode, which
    // updatePages handles by page number.
    if (m_wndPerPage != 1)
        m_showMode = SHOW_MODE_PAGE;
    // Sent once the new page number is set but before its cells are shown, with the paging button
    // last pressed.
    emit sig_SwitchVideo(m_page, m_wndPerPage, m_pageBtn);
    updatePages();
}

// Mirrors OnNextPage and stops at page 0.
void CTessela::OnPreviePage()
{
    if (m_page <= 0)
        return;
    HidePageCells();
    --m_page;
    if (m_wndPerPage != 1)
        m_showMode = SHOW_MODE_PAGE;
    emit sig_SwitchVideo(m_page, m_wndPerPage, m_pageBtn);
    updatePages();
}

// Display area

void CTessela::resizeEvent(QResizeEvent* event)
{
    LayOutDisplayArea();
    QWidget::resizeEvent(event);
}

// Divides the grid between tool bar and display area, then places the cells again. It reads
// m_fullScreen and m_showMode, so both have to be set before the call.
void CTessela::LayOutDisplayArea()
{
    const int W = width(), H = height();
    QRect area;
    if (m_wndType == WND_TYPE_LIVE || m_wndType == WND_TYPE_TOUR) {
        if (m_monitorBar) {
            if (m_fullScreen) {
                m_monitorBar->setGeometry(0, 0, 0, 0);
                m_monitorBar->hide();
            } else {
                m_monitorBar->setGeometry(0, H - kLiveBarHeight, W, kLiveBarHeight);
                m_monitorBar->show();
            }
        }
        // At 800 by 650 the cells get 800 by 600 and the bar the lowest 50; in full screen the bar
        // is hidden and the cells get everything.
        area = m_fullScreen ? QRect(0, 0, W, H) : QRect(0, 0, W, H - kLiveBarHeight);
    } else if (m_wndType == WND_TYPE_PLAYBACK) {
        const int B = m_playbackBar ? m_playbackBar->height() : 0;
        if (m_playbackBar) {
            if (m_fullScreen) {
                m_playbackBar->setGeometry(0, 0, 0, 0);
                m_playbackBar->hide();
            } else {
                m_playbackBar->setGeometry(0, H - B + 1, W, H);
                m_playbackBar->show();
            }
        }
        // A maximised playback cell is moved in by one pixel from the top left.
        const int origin = m_showMode == SHOW_MODE_MAXIMISED ? 1 : 0;
        area = QRect(origin, origin, W, m_fullScreen ? H : H - B);
    } else if (m_wndType == WND_TYPE_ALARM) {
        area = QRect(0, 0, W, H);
    }
    m_disPlayRect->setGeometry(area);
    // The cells take their size from the display area, so they follow only after it has been set.
    updatePages();
}

// Buttons and relays

void CTessela::slot_OnWndBtnClicked(Btn_type_EX btnType)
{
    if (btnType == BTN_PREVIOUS_PAGE || btnType == BTN_NEXT_PAGE) {
        // Remembered for sig_SwitchVideo, which tells its receivers which button turned the page.
        m_pageBtn = btnType;
        if (btnType == BTN_PREVIOUS_PAGE)
            OnPreviePage();
        else
            OnNextPage();
    } else if (btnType == BTN_DOWNLOAD) {
        // Carries no cell index, so it works without an active cell.
        emit sig_btnDownload_click();
    } else if (btnType == BTN_SAVE_VIEW) {
        // Saving needs an active cell but not one within the page limit tested for the other
        // buttons.
        if (m_activeWnd >= 0)
            emit sig_OnWndBtnClick(m_activeWnd, BTN_SAVE_VIEW);
    } else if (IsActivePageCell()) {
        emit sig_OnWndBtnClick(m_activeWnd, btnType);
    }
}

// Checks only the upper end of the page, so active cells of earlier pages pass too: on page 1 with
// 4 cells a page, indexes 0 to 7 do.
bool CTessela::IsActivePageCell() const
{
    return m_activeWnd >= 0 && m_activeWnd < (m_page + 1) * m_wndPerPage;
}

void CTessela::slot_OnWndBtnClicked(int nWndIndex, Btn_type_EX btnType)
{
    emit sig_OnWndBtnClick(nWndIndex, btnType);
}

void CTessela::slot_OnRightMouseClick(int nWndIndex)
{
    emit sig_OnRightMouseClick(nWndIndex);
}

void CTessela::slot_btnStopClick(int nWndIndex, bool bPause)
{
    emit sig_btnStopClick(nWndIndex, bPause);
}

void CTessela::slot_btnCloseClick(int nWndIndex)
{
    emit sig_btnCloseClick(nWndIndex);
}

// The bar serves the whole grid and sends only the value; the active cell is added here, -1 if
// there is none. The voice and timer relays do the same.
void CTessela::slot_SliderMoved(int value)
{
    emit sig_SliderMoved(m_activeWnd, value);
}

void CTessela::slot_VoiceChanged(int value)
{
    emit sig_VoiceChanged(m_activeWnd, value);
}

void CTessela::slot_TimerSliderMoved()
{
    emit sig_TimerSliderReleased(m_activeWnd);
}

void CTessela::slot_TimerSliderDbClick()
{
    emit sig_TimerSliderdbClicked(m_activeWnd);
}

void CTessela::slot_MouseBtnRelease() {}

// Active cell, maximising, full screen, remote control

void CTessela::SetActiveWnd(int n)
{
    slot_setActiveWnd(n);
}

// Moves the selection and reports it. An index without a cell, such as -1, is stored as well and
// simply leaves nothing selected.
void CTessela::slot_setActiveWnd(int nWndIndex)
{
    // Sent before the comparison, so receivers hear of a click on the active cell too, and still
    // with the old index.
    emit sig_Activechangebefor(m_activeWnd);
    if (nWndIndex == m_activeWnd)
        return;
    if (CVideoWidget* cell = GetVideoWidget(nWndIndex))
        cell->SetSelected(true);
    if (CVideoWidget* previous = GetVideoWidget(m_activeWnd))
        previous->SetSelected(false);
    m_activeWnd = nWndIndex;
    emit sig_activeWnd(nWndIndex);
}

void CTessela::slot_dbWndClick(int nWndIndex, int flag)
{
    // Without a cell there is nothing to maximise, and hiding the page would leave it blank.
    if (!GetVideoWidget(nWndIndex) || mousMsg(nWndIndex) || m_wndType == WND_TYPE_TOUR)
        return;
    // Flag 1 only reports the double click and leaves the view as it is.
    if (flag != 1) {
        if (m_showMode == SHOW_MODE_PAGE) {
            // The page is hidden first, because FillDisplayArea shows just its own cell.
            HidePageCells();
            FillDisplayArea(nWndIndex);
            m_showMode = SHOW_MODE_MAXIMISED;
        } else if (m_showMode == SHOW_MODE_MAXIMISED) {
            // Sets every cell of the page again, since the maximised one still covers the whole
            // area.
            LayOutPageCells();
            m_showMode = SHOW_MODE_PAGE;
        }
    }
    emit sig_DbClickWnd(nWndIndex);
}

void CTessela::slot_wndfullScreen()
{
    ChangeFull(true);
}

// Switches between a frameless window over the whole screen and a widget inside its parent. The
// owner hears of the change through sig_OnStateChanged.
void CTessela::ChangeFull(bool full)
{
    m_titleBar->hide();
    if (full) {
        m_fullScreen = 1;
        // Takes the screen under the cursor, and the primary one if the cursor is on none.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect screenRect = screen ? screen->geometry() : QRect();
        emit sig_OnStateChanged(Qt::WindowFullScreen);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // Set after the flags, when the grid is a window of its own, so the rectangle counts in
        // screen coordinates.
        setGeometry(screenRect);
    } else {
        m_fullScreen = 0;
        setWindowFlags(Qt::SubWindow);
        emit sig_OnStateChanged(Qt::WindowNoState);
        // Remote control is tied to full screen, so leaving by Escape ends it too: the page
        // returns and the cell's own flag is cleared.
        if (m_remoteWnd != -1 && GetVideoWidget(m_remoteWnd)) {
            LayOutPageCells();
            CVideoWidget* cell = GetVideoWidget(m_remoteWnd);
            m_remoteWnd = -1;
            m_showMode = SHOW_MODE_PAGE;
            cell->setMousMsg(false);
        }
    }
    // Changing the window flags hides a widget, so it has to be shown again in both directions.
    show();
    // Entering or leaving full screen on a screen of the grid's own size brings no resize.
    LayOutDisplayArea();
}

void CTessela::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        ChangeFull(false);
    // Accepting every key keeps it from travelling on to the parent widget.
    event->accept();
}

// Starts or ends remote control of cell n: the cell is maximised in full screen while it lasts,
// and the page view comes back afterwards.
void CTessela::setMousMsg(int n, bool on)
{
    CVideoWidget* cell = GetVideoWidget(n);
    if (!cell)
        return;
    if (on) {
        HidePageCells();
        FillDisplayArea(n);
        m_showMode = SHOW_MODE_MAXIMISED;
        slot_wndfullScreen();
        // Lets ChangeFull(false) find the cell when the user leaves by key instead of through this
        // method.
        m_remoteWnd = n;
    } else {
        // LayOutDisplayArea below reads this to bring the tool bar back and shorten the cells.
        m_fullScreen = 0;
        setWindowFlags(Qt::SubWindow);
        showNormal();
        m_showMode = SHOW_MODE_PAGE;
        LayOutPageCells();
        m_remoteWnd = -1;
        LayOutDisplayArea();
    }
    cell->setMousMsg(on);
}

bool CTessela::mousMsg(int n) const
{
    const CVideoWidget* cell = GetVideoWidget(n);
    // An index without a cell counts as not under remote control.
    return cell && cell->mousMsg();
}

// Drag and swap of cells

int CTessela::PointAtTheWind(QEvent* event) const
{
    Q_UNUSED(event);
    // With one cell in view there is nothing to swap with, and -1 keeps a drag from starting.
    if (m_showMode == SHOW_MODE_SINGLE || m_showMode == SHOW_MODE_MAXIMISED)
        return -1;
    // Cursor and cell rectangles are compared in screen coordinates, so it does not matter which
    // widget received the event.
    const QPoint cursor = QCursor::pos();
    const QPoint origin = m_disPlayRect->mapToGlobal(QPoint(0, 0));
    for (int p = 0; p < m_wndPerPage && p < static_cast<int>(m_cells.size()); ++p) {
        if (m_cells[p]->geometry().translated(origin).contains(cursor))
            return p;
    }
    return -1;
}

// Follows a drag from press to release and asks for a swap at the end. It returns false
// throughout, so the cells still get all their mouse events.
bool CTessela::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::WindowStateChange)
            emit sig_OnStateChanged(windowState());
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int p = PointAtTheWind(event);
        if (p != -1) {
            // PointAtTheWind gives a position within the page; adding the first index turns it
            // into a cell index.
            m_dragSrc = PageFirst() + p;
            // A cell whose mouse is in another function has dragging switched off in this table,
            // see SetFunctionParam.
            m_dragging = m_dragEnable.value(m_dragSrc, 0) ? 1 : 0;
        } else {
            m_dragging = 0;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            if (CVideoWidget* source = GetVideoWidget(m_dragSrc))
                source->SetPtzCursor(11);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            const int p = PointAtTheWind(event);
            const int target = PageFirst() + p;
            // Released on another cell, the grid only announces the wish to swap and moves nothing
            // itself. Released elsewhere or on the source, just the cursor changes back.
            if (p != -1 && target != m_dragSrc) {
                emit sig_ChangeWnd(m_dragSrc, target);
                if (CVideoWidget* cell = GetVideoWidget(target))
                    cell->SetPtzCursor(12);
            } else if (CVideoWidget* source = GetVideoWidget(m_dragSrc)) {
                source->SetPtzCursor(12);
            }
            // Cleared after either outcome, so later moves without a press leave the cursor alone.
            m_dragging = 0;
        }
        break;
    default:
        break;
    }
    return false;
}

// Texts and cell states

void CTessela::SetTitle(int n, QString text)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_wndMesInfo(WND_MSG_TITLE, 0, text);
}

void CTessela::SetMessage(int n, QString text)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_wndMesInfo(WND_MSG_VIDEO_TEXT, 0, text);
}

void CTessela::SetSpeedInfo(int n, int speed)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_wndMesInfo(WND_MSG_SPEED, speed, QString());
}

QString CTessela::GetSpeedInfo() const
{
    CVideoWidget* cell = GetVideoWidget(m_activeWnd);
    // Asks the active cell; the text is empty when there is none.
    return cell ? cell->GetSpeedInfo() : QString();
}

void CTessela::setAlarm(int n, QString text)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->SetText(text);
}

void CTessela::clearText()
{
    for (CVideoWidget* cell : m_cells)
        cell->SetText(QString());
}

void CTessela::setTour(int n, int count)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->SetTourCount(count);
}

void CTessela::ResetWnd(int n)
{
    CVideoWidget* cell = GetVideoWidget(n);
    if (!cell)
        return;
    // The playback bar shows the state of the active cell, so its buttons are disabled only when
    // that one is reset.
    if (n == m_activeWnd)
        SetToolBtnEnable(false, false);
    emit cell->sig_resetWnd();
}

// Brings the playback bar and the cell's own button to the same state. The bar follows only if n
// is the active cell.
void CTessela::SetWndBtnState(int n, Btn_type_EX btn, int state)
{
    if (n == m_activeWnd && m_playbackBar)
        m_playbackBar->SetWndBtnState(btn, state);
    // With no active cell, -1 still reaches the bar above, but there is no cell to update.
    if (n == -1)
        return;
    if (btn == BTN_LOCAL_RECORD)
        SetWndRecord(n, state != 0);
    else if (btn == BTN_AUDIO)
        SetWndAudio(n, state != 0);
    else if (btn == BTN_PLAY_PAUSE)
        SetWndPlay(n, state != 0);
}

void CTessela::SetWndRecord(int n, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_setBtnCheck(BTN_LOCAL_RECORD, on);
}

void CTessela::SetWndAudio(int n, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_setBtnCheck(BTN_AUDIO, on);
}

void CTessela::SetWndPlay(int n, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_setBtnCheck(BTN_PLAY_PAUSE, on);
}

void CTessela::SetBtnCheck(int n, Btn_type_EX btn, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_setBtnCheck(btn, on);
}

// Flips the button of a cell. Only these three are allowed, because btncheck can read back their
// current state.
void CTessela::setBtnCheck(int n, Btn_type_EX btn)
{
    if (btn != BTN_LOCAL_RECORD && btn != BTN_AUDIO && btn != BTN_DIGITAL_ZOOM)
        return;
    if (CVideoWidget* cell = GetVideoWidget(n))
        emit cell->sig_setBtnCheck(btn, !btncheck(n, btn));
}

bool CTessela::btncheck(int n, Btn_type_EX btn) const
{
    const CVideoWidget* cell = GetVideoWidget(n);
    if (!cell)
        return false;
    switch (btn) {
    case BTN_LOCAL_RECORD: return cell->RecordOn();
    case BTN_AUDIO: return cell->AudioOn();
    case BTN_DIGITAL_ZOOM: return cell->ZoomOn();
    default: return false;
    }
}

// Video surface

void* CTessela::GetHWND(int n) const
{
    CVideoWidget* cell = GetVideoWidget(n);
    return cell ? cell->GetHWND() : nullptr;
}

void CTessela::GetWindowRect(int n, int& width, int& height) const
{
    // For a bad index both numbers stay as the caller set them.
    if (const CVideoWidget* cell = GetVideoWidget(n)) {
        width = cell->geometry().width();
        height = cell->geometry().height();
    }
}

void CTessela::EnableRefresh(int n, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->EnableRefresh(on);
}

bool CTessela::UpdateEnable(int n) const
{
    const CVideoWidget* cell = GetVideoWidget(n);
    return cell && cell->UpdateEnable();
}

// Mode 0 is the only one that leaves the mouse free for dragging the cell; any other mode takes
// dragging away.
void CTessela::SetFunctionParam(int n, int mode)
{
    CVideoWidget* cell = GetVideoWidget(n);
    if (!cell)
        return;
    cell->SetFunctionParam(mode);
    m_dragEnable[n] = mode == 0 ? 1 : 0;
}

void CTessela::setScaseType(WndScase mode, int n)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->setScaseType(mode);
}

WndScase CTessela::getScaseType(int n) const
{
    const CVideoWidget* cell = GetVideoWidget(n);
    return cell ? cell->getScaseType() : SCASE_FILL;
}

// Swaps the video size and aspect mode of two cells while the cells keep their places. If either
// index is bad nothing changes.
void CTessela::ExchangeDisplay(int a, int b)
{
    CVideoWidget* first = GetVideoWidget(a);
    CVideoWidget* second = GetVideoWidget(b);
    if (!first || !second)
        return;
    // Both cells are read completely before the first is written, or the second would get its own
    // values back.
    const WndScase firstMode = first->getScaseType(), secondMode = second->getScaseType();
    int firstWidth = 0, firstHeight = 0, secondWidth = 0, secondHeight = 0;
    first->GetVideoSize(firstWidth, firstHeight);
    second->GetVideoSize(secondWidth, secondHeight);
    first->SetVideoSize(secondWidth, secondHeight);
    second->SetVideoSize(firstWidth, firstHeight);
    first->setScaseType(secondMode);
    second->setScaseType(firstMode);
}

void CTessela::ChangeFreeze(int n, bool on)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->ChangeFreeze(on);
}

// Instant playback

void CTessela::OpenPlayBackSlider(int n)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->OpenPlayBackSlider();
}

void CTessela::ClosePlayBackSlider(int n)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->ClosePlayBackSlider();
}

void CTessela::SetPlayBackSliderPos(int n, int value, long time)
{
    if (CVideoWidget* cell = GetVideoWidget(n))
        cell->SetPlayBackSliderPos(value, static_cast<time_t>(time));
}

// Playback tool bar

void CTessela::SetToolBtnEnable(bool buttons, bool audio)
{
    if (m_playbackBar)
        m_playbackBar->SetToolBtnEnable(buttons, audio);
}

void CTessela::SetProgressValue(int n, int value)
{
    // One bar serves all cells, so a value for a cell that is not active is dropped. SetVoiceValue
    // follows the same rule.
    if (m_playbackBar && n == m_activeWnd && GetVideoWidget(n))
        m_playbackBar->SetProgressValue(value);
}

void CTessela::SetVoiceValue(int n, int value)
{
    if (m_playbackBar && n == m_activeWnd && GetVideoWidget(n))
        m_playbackBar->SetVoiceValue(value);
}

void CTessela::ChangePlaybackViewType(PlaybackViewType type)
{
    if (m_playbackBar)
        m_playbackBar->ChangeViewType(type);
}

void CTessela::GetSelectedTime(short& h1, short& m1, short& s1, short& h2, short& m2, short& s2) const
{
    // Without a playback bar the six values stay as the caller set them.
    if (m_playbackBar)
        m_playbackBar->GetSelectedTime(h1, m1, s1, h2, m2, s2);
}

void CTessela::SetTimerSliderPose(short& h, short& m, short& s)
{
    if (m_playbackBar)
        m_playbackBar->SetTimerSliderPose(h, m, s);
}

void CTessela::SetTimerPeriod(unsigned int* colours)
{
    if (m_playbackBar && colours)
        m_playbackBar->SetTimerPeriod(colours);
}

// Live tool bar

void CTessela::addWidget(QWidget* w)
{
    if (m_monitorBar)
        m_monitorBar->AddWidget(w);
}

void CTessela::insertWidget(int i, QWidget* w)
{
    if (m_monitorBar)
        m_monitorBar->InsertWidget(i, w);
}

// Title bar

void CTessela::showTitle(int n)
{
    // Names the cell that owns the shared title bar. The methods below act only for this one.
    m_titleWnd = n;
    CVideoWidget* cell = GetVideoWidget(n);
    if (!cell)
        return;
    // The bar may come from another cell, so text and all button states are copied afresh before
    // it is shown.
    m_titleBar->SetTitleText(cell->FullTitle());
    m_titleBar->ShowRemoteControl(cell->mousMsg());
    m_titleBar->SetChecked(BTN_DIGITAL_ZOOM, cell->ZoomOn());
    m_titleBar->SetChecked(BTN_LOCAL_RECORD, cell->RecordOn());
    m_titleBar->SetChecked(BTN_AUDIO, cell->AudioOn());
    m_titleBar->SetChecked(BTN_INSTANT_PLAYBACK, cell->InstantOn());
    const QRect g = cell->geometry();
    m_titleBar->setMinimumWidth(qMax(0, g.width() - 2));
    // One pixel in from the left, top and right keeps the cell's edge visible: a cell 400 wide
    // gets a bar of 398.
    m_titleBar->setGeometry(g.x() + 1, g.y() + 1, g.width() - 2, 20);
    setTitleShow(true);
}

// A cell that no longer owns the bar cannot hide it, so a late call does not take it away from the
// cell that has it now.
void CTessela::hideTitle(int n)
{
    if (m_titleWnd != n)
        return;
    m_titleWnd = -1;
    setTitleShow(false);
}

void CTessela::hideTit()
{
    // Leaves the hiding to the cell that owns the bar.
    if (CVideoWidget* cell = GetVideoWidget(m_titleWnd))
        cell->hideTit();
}

void CTessela::setTitleShow(bool on)
{
    if (on) {
        m_titleBar->show();
        // Raised at each showing, since other child widgets may have come to the front meanwhile.
        m_titleBar->raise();
    } else {
        m_titleBar->hide();
    }
    m_titleBar->update();
}

void CTessela::setText(QString text, int n)
{
    // Changes from cells that do not own the bar are ignored; showTitle reads their state when
    // they get it.
    if (m_titleWnd == n)
        m_titleBar->SetTitleText(text);
}

void CTessela::setChecked(Btn_type_EX btn, bool on, int n)
{
    if (m_titleWnd == n)
        m_titleBar->SetChecked(btn, on);
}

void CTessela::setTitleMousMsg(bool on, int n)
{
    if (m_titleWnd == n)
        m_titleBar->ShowRemoteControl(on);
}

// Passes a title bar click to the cell the bar belongs to, which need not be the active one.
void CTessela::slot_wndBtnClick(Btn_type_EX btn)
{
    if (m_titleWnd < 0)
        return;
    CVideoWidget* cell = GetVideoWidget(m_titleWnd);
    if (!cell)
        return;
    if (btn == BTN_TITLE_STOP) {
        // Every kind reports the title-bar stop as its stop button.
        emit cell->sig_activWnd(cell->WndIndex());
        // The cell is announced as active first, so a receiver of the stop already works with the
        // right one.
        emit cell->sig_OnBtnClick(cell->WndIndex(), BTN_STOP);
        return;
    }
    cell->slot_wndBtnClick(btn);
}
