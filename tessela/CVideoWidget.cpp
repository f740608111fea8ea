/*
 * Joins one grid cell's picture surface to the CTessela grid that is its parent. Input on the
 * surface arrives as signals, gets this cell's window index where it lacks one, and goes on to the
 * grid. In the other direction, button states, texts and resets come in through the cell's slots,
 * which store them here and pass them to the grid for the title bar. The title bar belongs to the
 * grid, so showing or hiding it goes through Grid(), which may be null. The playback strip exists
 * only between OpenPlayBackSlider and ClosePlayBackSlider.
 */
#include "CVideoWidget.h"

#include "CTimePlayBackWidget.h"
#include "QMyLabel.h"
#include "QSubWidget.h"
#include "Tessela.h"
#include "TesselaLanguage.h"

#include <QCursor>
#include <QVBoxLayout>

// The parent is expected to offer the slots and signals named below. These string-based
// connections are checked at run time: a misspelt or changed signature still compiles, and Qt then
// prints a warning and makes no connection.
CVideoWidget::CVideoWidget(QWidget* parent, int index) : QFrame(parent), m_wndIndex(index)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setObjectName("CVideoWidget");
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The surface gets the same index because it puts it into some of its own signals. Those can
    // go straight to the parent, while its index-free signals pass through this cell first.
    m_subWidget = new QSubWidget(this, index);
    m_subWidget->setObjectName("SubWidget");
    m_layout->addWidget(m_subWidget);

    if (parent) {
        connect(this, SIGNAL(sig_activWnd(int)), parent, SLOT(slot_setActiveWnd(int)));
        connect(this, SIGNAL(sig_OnMouseRightBtnClick(int)), parent, SLOT(slot_OnRightMouseClick(int)));
        connect(this, SIGNAL(sig_OnBtnClick(int,Btn_type_EX)), parent, SLOT(slot_OnWndBtnClicked(int,Btn_type_EX)));
        connect(this, SIGNAL(sig_dbWndclick(int,int)), parent, SLOT(slot_dbWndClick(int,int)));
        // Signal-to-signal links: the grid re-emits these unchanged, so its clients can listen in
        // one place for all cells.
        connect(this, SIGNAL(sig_sendPtzCommand(int,int,int)), parent, SIGNAL(sig_SendPtzCommand(int,int,int)));
        connect(this, SIGNAL(sig_RectanglePoint(int,QPoint,QPoint)), parent, SIGNAL(sig_RectanglePoint(int,QPoint,QPoint)));
        connect(this, SIGNAL(sig_DragEvent(QTreeWidgetItem*,int)), parent, SIGNAL(sig_DragEvent(QTreeWidgetItem*,int)));
        connect(this, SIGNAL(sig_btnStopClick(int,bool)), parent, SIGNAL(sig_btnStopClick(int,bool)));
        connect(this, SIGNAL(sig_btnCloseClick(int)), parent, SIGNAL(sig_btnCloseClick(int)));
        connect(this, SIGNAL(sig_ReplaySeek(int,int)), parent, SIGNAL(sig_ReplaySeek(int,int)));
        connect(m_subWidget, SIGNAL(sig_RectanglePoint(int,QPoint,QPoint)), parent, SIGNAL(sig_RectanglePoint(int,QPoint,QPoint)));
        connect(m_subWidget, SIGNAL(sig_selectRegion(int,QPoint,QPoint)), parent, SIGNAL(sig_SelectRegion(int,QPoint,QPoint)));
        connect(m_subWidget, SIGNAL(sig_sendMouseMsg(int,int,QPoint)), parent, SIGNAL(sig_sendMouseMsg(int,int,QPoint)));
    }
    // The cell listens to its own request signals. The first three slots are virtual, so an
    // override in a subclass is reached through the same connection.
    connect(this, SIGNAL(sig_setBtnCheck(Btn_type_EX,bool)), this, SLOT(slot_setBtnCheck(Btn_type_EX,bool)));
    connect(this, SIGNAL(sig_resetWnd()), this, SLOT(slot_resetWnd()));
    connect(this, SIGNAL(sig_wndMesInfo(WndMessage_type,int,QString)), this,
            SLOT(slot_wndMesInfo(WndMessage_type,int,QString)));
    connect(this, SIGNAL(sig_hideTit()), this, SLOT(slot_hideTit()));
    connect(m_subWidget, SIGNAL(action(QSubWidget*)), this, SLOT(slot_onMousePress(QSubWidget*)));
    connect(m_subWidget, SIGNAL(sig_sendPtzCommand(int,int)), this, SLOT(slot_sendPtzCommand(int,int)));
    connect(m_subWidget, SIGNAL(sig_rightBtnClick()), this, SLOT(slot_OnMouseRightClick()));
    connect(m_subWidget->PictureLabel(), SIGNAL(sig_sendClose()), this, SLOT(slot_SendClose()));
}

CTessela* CVideoWidget::Grid() const
{
    // Null when the cell has no parent or the parent is not a CTessela, which is why callers test
    // the result before using it.
    return qobject_cast<CTessela*>(parent());
}

void CVideoWidget::SetSelected(bool on)
{
    m_selected = on;
    // The surface draws the selection frame in its paintEvent, so the flag has to be set before
    // the repaint is requested.
    m_subWidget->SetSelected(on);
    m_subWidget->update();
}

QString CVideoWidget::GetSpeedInfo()
{
    return m_speedText;
}

void CVideoWidget::slot_setBtnCheck(Btn_type_EX btnType, bool bCheck)
{
    // Three buttons have a state kept here. Other codes, such as BTN_INSTANT_PLAYBACK, are just
    // passed to the grid; m_instantOn is kept by the methods that open and close the strip.
    if (btnType == BTN_LOCAL_RECORD)
        m_recordOn = bCheck;
    else if (btnType == BTN_AUDIO)
        m_audioOn = bCheck;
    else if (btnType == BTN_DIGITAL_ZOOM)
        m_zoomOn = bCheck;
    if (CTessela* grid = Grid())
        grid->setChecked(btnType, bCheck, m_wndIndex);
}

void CVideoWidget::slot_resetWnd()
{
    // Repaints are switched on first because Qt drops update() calls on a widget whose updates are
    // off, and ResetWnd ends with one. This also makes UpdateEnable() true, so MayShowTitle
    // refuses the title bar on a cell that is not of the alarm kind.
    m_subWidget->EnableRefresh(true);
    m_subWidget->ResetWnd();
    m_fullTitle.clear();
    m_secondTitle.clear();
    m_title.clear();
    m_zoomOn = m_recordOn = m_audioOn = false;
    m_speedText.clear();
    // Also clears m_instantOn and unchecks its button, but only if a strip is open. The window
    // kind is not part of the reset.
    ClosePlayBackSlider();
    if (CTessela* grid = Grid())
        grid->hideTitle(m_wndIndex);
}

void CVideoWidget::slot_wndMesInfo(WndMessage_type type, int nParam1, QString strParam2)
{
    Q_UNUSED(nParam1);
    switch (type) {
    case WND_MSG_TITLE:
    case WND_MSG_SECOND_TITLE:
        (type == WND_MSG_TITLE ? m_title : m_secondTitle) = strParam2;
        // The two parts may arrive in either order, and the full title is rebuilt each time. They
        // are joined without a separator: "Gate" and " 2" give "Gate 2", so any space must come
        // with the text.
        m_fullTitle = m_title + m_secondTitle;
        if (CTessela* grid = Grid())
            grid->setText(m_fullTitle, m_wndIndex);
        break;
    case WND_MSG_VIDEO_TEXT:
        SetText(strParam2);
        break;
    default:
        break;
    }
}

void CVideoWidget::slot_wndBtnClick(Btn_type_EX btnType)
{
    CTessela* grid = Grid();
    // The remote control button ends here: it switches the mode off through the grid, and clients
    // get no sig_OnBtnClick for it.
    if (btnType == BTN_REMOTE_CONTROL) {
        if (grid)
            grid->setMousMsg(m_wndIndex, false);
        return;
    }
    // Points at the stored state of a toggle button, or is null for buttons that have none, so one
    // piece of code can flip whichever applies.
    bool* state = btnType == BTN_LOCAL_RECORD ? &m_recordOn
                  : btnType == BTN_AUDIO      ? &m_audioOn
                  : btnType == BTN_DIGITAL_ZOOM ? &m_zoomOn
                                                : nullptr;
    if (state) {
        *state = !*state;
        if (grid)
            grid->setChecked(btnType, *state, m_wndIndex);
    }
    // Closing the video also ends remote control, before clients hear of the click.
    if (btnType == BTN_CLOSE_VIDEO && grid)
        grid->setMousMsg(m_wndIndex, false);
    // Sent last, so a client that reads RecordOn(), AudioOn() or ZoomOn() in its handler sees the
    // state after the click.
    emit sig_OnBtnClick(m_wndIndex, btnType);
}

void CVideoWidget::slot_onMousePress(QSubWidget* pWidget)
{
    emit sig_activWnd(pWidget ? pWidget->GetIndex() : m_wndIndex);
}

void CVideoWidget::slot_OnMouseRightClick()
{
    // The cell is made active first, so a handler of the right click finds it already announced as
    // the active window.
    emit sig_activWnd(m_wndIndex);
    emit sig_OnMouseRightBtnClick(m_wndIndex);
}

void CVideoWidget::slot_dbVideoWidget(int, int flag)
{
    // The sender's index is ignored in favour of the cell's own. The flag is 1 when the double
    // click came in rectangle mode, else 0.
    emit sig_dbWndclick(m_wndIndex, flag);
}

void CVideoWidget::slot_sendPtzCommand(int command, int type)
{
    // For the surface's commands, type 0 starts a movement and type 1 stops it.
    emit sig_sendPtzCommand(m_wndIndex, command, type);
}

void CVideoWidget::slot_RectanglePoint(QPoint start, QPoint current)
{
    emit sig_RectanglePoint(m_wndIndex, start, current);
}

void CVideoWidget::slot_SendClose()
{
    // Reported as BTN_STOP directly, without slot_wndBtnClick, so no button state changes here.
    emit sig_OnBtnClick(m_wndIndex, BTN_STOP);
}

void CVideoWidget::btnRemoteControlClick()
{
    if (CTessela* grid = Grid())
        grid->setMousMsg(m_wndIndex, false);
}

void CVideoWidget::slot_hideTit()
{
    CTessela* grid = Grid();
    // The one title bar may already have moved to another cell by the time this runs; the test
    // keeps this cell from hiding it there.
    if (grid && grid->TitleWnd() == m_wndIndex)
        grid->hideTitle(m_wndIndex);
}

void CVideoWidget::slot_btnStopClick(bool bPause)
{
    emit sig_btnStopClick(m_wndIndex, bPause);
}

void CVideoWidget::slot_btnCloseClick()
{
    emit sig_btnCloseClick(m_wndIndex);
}

void CVideoWidget::slot_ReplaySeek(int value)
{
    emit sig_ReplaySeek(m_wndIndex, value);
}

void CVideoWidget::SetFunctionParam(int mode) { m_subWidget->SetFunctionParam(mode); }
void CVideoWidget::SetPtzCursor(int code) { m_subWidget->SetPtzCursor(code); }
bool CVideoWidget::mousMsg() const { return m_subWidget->IsRemoteControl(); }
bool CVideoWidget::UpdateEnable() const { return m_subWidget->UpdateEnable(); }
void CVideoWidget::EnableRefresh(bool on) { m_subWidget->EnableRefresh(on); }
void CVideoWidget::SetText(const QString& text) { m_subWidget->SetText(text); }
void CVideoWidget::setScaseType(WndScase mode) { m_subWidget->setScaseType(mode); }
WndScase CVideoWidget::getScaseType() const { return m_subWidget->getScaseType(); }
void CVideoWidget::GetVideoSize(int& width, int& height) const { m_subWidget->GetVideoSize(width, height); }
void CVideoWidget::SetVideoSize(int width, int height) { m_subWidget->SetVideoSize(width, height); }
// Shows or hides the alarm badge on the surface; the picture itself is left as it is.
void CVideoWidget::ChangeFreeze(bool on) { m_subWidget->ShowAlarm(on); }
// Returns the label inside the surface, not the cell, since the label's native window is where the
// video goes.
QWidget* CVideoWidget::GetHWND() const { return m_subWidget->PictureLabel(); }

void CVideoWidget::setMousMsg(bool on)
{
    m_subWidget->SetRemoteControl(on);
    if (CTessela* grid = Grid())
        grid->setTitleMousMsg(on, m_wndIndex);
}

void CVideoWidget::hideTit()
{
    CTessela* grid = Grid();
    if (!grid)
        return;
    // A leave event can also come when the pointer moves onto something lying over the cell, such
    // as the title bar. The real pointer position decides, mapped to the grid because geometry()
    // is in the parent's coordinates.
    if (!geometry().contains(grid->mapFromGlobal(QCursor::pos())))
        emit sig_hideTit();
}

bool CVideoWidget::MayShowTitle() const
{
    // While the label accepts Qt repaints, the state slot_resetWnd leaves behind, only an alarm
    // cell may carry the title bar. EnableRefresh(false) lifts that limit for the other kinds.
    if (UpdateEnable() && m_kind != WND_TYPE_ALARM)
        return false;
    return m_titleEnable;
}

void CVideoWidget::enterEvent(QEvent* event)
{
    QFrame::enterEvent(event);
    CTessela* grid = Grid();
    if (grid && MayShowTitle() && grid->TitleWnd() != m_wndIndex)
        grid->showTitle(m_wndIndex);
}

void CVideoWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    hideTit();
}

void CVideoWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    CTessela* grid = Grid();
    // Unlike enterEvent, this calls showTitle even if the bar is already on this cell, because the
    // cell's size has just changed.
    if (grid && MayShowTitle() && geometry().contains(grid->mapFromGlobal(QCursor::pos())))
        grid->showTitle(m_wndIndex);
}

void CVideoWidget::OpenPlayBackSlider()
{
    // Creation and connections happen once per strip. A second call while it is open makes no new
    // one, so its signals are not delivered twice.
    if (!m_timePlayBack) {
        emit sig_setBtnCheck(BTN_INSTANT_PLAYBACK, true);
        m_instantOn = true;
        m_timePlayBack = new CTimePlayBackWidget(this);
        connect(m_timePlayBack, SIGNAL(sig_btnStopClick(bool)), this, SLOT(slot_btnStopClick(bool)));
        connect(m_timePlayBack, SIGNAL(sig_btnCloseClick()), this, SLOT(slot_btnCloseClick()));
        connect(m_timePlayBack, SIGNAL(sig_ReplaySeek(int)), this, SLOT(slot_ReplaySeek(int)));
    }
    m_layout->addWidget(m_timePlayBack);
}

void CVideoWidget::ClosePlayBackSlider()
{
    if (!m_timePlayBack)
        return;
    // The client may close the strip from inside one of its signals, while the slider or a button
    // is still in its own mouse handler: the strip goes now and is deleted once that has returned.
    CTimePlayBackWidget* strip = m_timePlayBack;
    // Cleared before anything else, so a nested call triggered by the signal at the end finds no
    // strip and returns.
    m_timePlayBack = nullptr;
    m_layout->removeWidget(strip);
    // Cuts the links to this cell, so nothing the strip emits before its deletion is still
    // forwarded under this window's index.
    strip->disconnect(this);
    strip->hide();
    strip->deleteLater();
    m_instantOn = false;
    emit sig_setBtnCheck(BTN_INSTANT_PLAYBACK, false);
}

void CVideoWidget::SetPlayBackSliderPos(int value, time_t time)
{
    if (!m_timePlayBack)
        return;
    // Checks the button again on each position update, in case it was unchecked while the strip
    // stayed open.
    emit sig_setBtnCheck(BTN_INSTANT_PLAYBACK, true);
    m_timePlayBack->SetSliderPos(value, time);
}

void CVideoWidget::SetTourCount(int count)
{
    SetText(QString::number(count) + " " + tessela::GetString("channels"));
}
