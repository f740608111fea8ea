/*
 * Turns mouse and wheel input on the picture label into camera commands, rectangle selections or
 * remote mouse messages, and keeps the label fitted to the chosen aspect ratio. An event filter on
 * the label sees the input first; Qt then passes unhandled presses on to this widget, where
 * mousePressEvent sets m_leftHeld for later moves. SetFunctionParam selects camera or rectangle
 * mode, and remote control is a separate flag. Two timers cover what the mouse gives no event for:
 * repeating the rectangle while dragging, and the end of a wheel zoom.
 */
#include "QSubWidget.h"

#include "QMyLabel.h"
#include "SplitLayoutManager.h"
#include "StyleSettings.h"
#include "platform/Platform.h"

#include <QBitmap>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kBadgeSize = 74;
constexpr int kRectangleInterval = 50;
constexpr int kZoomInterval = 1000;
// Milliseconds that must have passed since the last remote move message before another one is
// sent.
constexpr uint32_t kMoveMessageGap = 100;

// Tangents of 22.5 and 67.5 degrees, about 0.414 and 2.414. They split the plane into eight equal
// sectors of 45 degrees.
const double kSlopeLow = std::tan(3.1415926 / 8);
const double kSlopeHigh = std::tan(3 * 3.1415926 / 8);

// Shared by all surfaces, so the limit on move messages applies to them together.
uint32_t g_lastMoveTick = 0;
QSubWidget::TickSource g_tickSource = &platform::GetTickCount;
bool g_backgroundLoaded = false;

// 1 horizontal, -1 vertical, 0 diagonal.
int ClassifySlope(double a, double b)
{
    // With a = 100 and b = 30 the limit is 41.4, so the movement counts as horizontal; b = 100
    // lies between both limits and is diagonal.
    if (b < kSlopeLow * a)
        return 1;
    if (b > kSlopeHigh * a)
        return -1;
    return 0;
}

const char* CursorPicture(int code)
{
    // Codes 0 to 8 match the directions OnLabelMove works out, with 0 for the dead zone. Codes
    // without a picture return null and end up as the arrow cursor.
    switch (code) {
    case 0: return "/VideoWidget/ptzcenter.png";
    case 1: return "/VideoWidget/ptzup.png";
    case 2: return "/VideoWidget/ptzdown.png";
    case 3: return "/VideoWidget/ptzleft.png";
    case 4: return "/VideoWidget/ptzright.png";
    case 5: return "/VideoWidget/ptzleftup.png";
    case 6: return "/VideoWidget/ptzleftdown.png";
    case 7: return "/VideoWidget/ptzrightup.png";
    case 8: return "/VideoWidget/ptzrightdown.png";
    case 11: return "/VideoWidget/window_Drag.png";
    default: return nullptr;
    }
}

}  // namespace

QSubWidget::QSubWidget(QWidget* parent, int index) : QFrame(parent), m_index(index)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QString skin = SplitLayoutManager::GetInstance()->skinFolder;

    m_label = new QMyLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    if (!g_backgroundLoaded) {
        // Set before loading, so the shared picture is tried once per process, by the first
        // surface built, even if that fails.
        g_backgroundLoaded = true;
        QMyLabel::SetBackground(skin + "/LiveView/wndBackGround.png");
    }
    QPalette palette = m_label->palette();
    palette.setBrush(m_label->backgroundRole(), QBrush(StyleSettings::GetInstance()->m_flushColor));
    m_label->setPalette(palette);
    m_label->setAutoFillBackground(true);
    // The label covers nearly the whole surface and would receive the mouse first, so its events
    // are watched from here.
    m_label->installEventFilter(this);

    m_alarmBadge = new QLabel(this);
    m_alarmBadge->raise();
    const QPixmap badge(skin + "/VideoWidget/ALARM.png");
    m_alarmBadge->setPixmap(badge);
    if (!badge.isNull())
        m_alarmBadge->setMask(badge.createHeuristicMask(true));
    m_alarmBadge->hide();
    m_alarmBadge->setScaledContents(true);
    PlaceAlarmBadge();

    connect(m_label, SIGNAL(sig_DragEvent(QTreeWidgetItem*)), this, SLOT(slot_DragEvent(QTreeWidgetItem*)));
    connect(m_label, SIGNAL(sig_VideoResize(int,int)), this, SLOT(slot_VideoResize(int,int)));
    if (parent) {
        connect(this, SIGNAL(sig_DragEvent(QTreeWidgetItem*,int)), parent, SIGNAL(sig_DragEvent(QTreeWidgetItem*,int)));
        connect(this, SIGNAL(DoubleClickVideoWidget(int,int)), parent, SLOT(slot_dbVideoWidget(int,int)));
    }
}

QSubWidget::~QSubWidget() = default;

void QSubWidget::SetTickSource(TickSource source)
{
    g_tickSource = source ? source : &platform::GetTickCount;
    // A tick taken from the previous clock means nothing to the new one.
    g_lastMoveTick = 0;
}

void QSubWidget::SetFunctionParam(int mode)
{
    // Camera and rectangle mode exclude each other. Values outside -1 to 2 leave the current mode
    // as it is.
    switch (mode) {
    case 1: m_ptzDrag = true; m_rectangle = false; break;
    case 2: m_rectangle = true; m_ptzDrag = false; break;
    case 0:
    case -1: m_ptzDrag = false; m_rectangle = false; break;
    default: break;
    }
}

void QSubWidget::EnableRefresh(bool on)
{
    m_label->setUpdatesEnabled(on);
}

bool QSubWidget::UpdateEnable() const
{
    return m_label->updatesEnabled();
}

void QSubWidget::SetText(const QString& text)
{
    m_label->SetText(text);
}

void QSubWidget::ResetWnd()
{
    SetFunctionParam(0);
    m_label->SetText(QString());
    m_label->update();
}

void QSubWidget::ShowAlarm(bool on)
{
    m_alarmBadge->setVisible(on);
}

void QSubWidget::SetTourCell()
{
    m_label->SetTourCell(true);
}

void QSubWidget::GetVideoSize(int& width, int& height) const
{
    width = m_streamWidth;
    height = m_streamHeight;
}

void QSubWidget::SetVideoSize(int width, int height)
{
    // Only records the size; the picture is not refitted until the mode or the surface size
    // changes. slot_VideoResize records it and refits at once in stream mode.
    m_streamWidth = width;
    m_streamHeight = height;
}

void QSubWidget::SetRatio(int width, int height)
{
    m_ratioWidth = width;
    m_ratioHeight = height;
}

void QSubWidget::setScaseType(WndScase mode)
{
    if (mode == m_scase)
        return;
    m_scase = mode;
    switch (mode) {
    case SCASE_STREAM: SetRatio(m_streamWidth, m_streamHeight); break;
    // A zero ratio is the mark FitPicture reads as filling the whole surface.
    case SCASE_FILL: SetRatio(0, 0); break;
    case SCASE_1_1: SetRatio(1, 1); break;
    case SCASE_4_3: SetRatio(4, 3); break;
    case SCASE_3_4: SetRatio(3, 4); break;
    case SCASE_5_4: SetRatio(5, 4); break;
    case SCASE_4_5: SetRatio(4, 5); break;
    case SCASE_16_9: SetRatio(16, 9); break;
    case SCASE_9_16: SetRatio(9, 16); break;
    case SCASE_64_9: SetRatio(64, 9); break;
    case SCASE_9_64: SetRatio(9, 64); break;
    default: return;
    }
    FitPicture();
}

void QSubWidget::slot_VideoResize(int width, int height)
{
    SetVideoSize(width, height);
    if (m_scase == SCASE_STREAM) {
        SetRatio(width, height);
        FitPicture();
    }
}

void QSubWidget::FitPicture()
{
    const int W = width(), H = height();
    const int rw = m_ratioWidth, rh = m_ratioHeight;
    // Without a usable ratio the label fills the surface. The 2 pixels taken off in each branch
    // leave a rim of 1 pixel per side for the selection frame, and qMax keeps tiny surfaces from
    // giving negative sizes.
    if (rh < 1 || rw < 1)
        m_label->setFixedSize(qMax(0, W - 2), qMax(0, H - 2));
    else if (W * rh / rw >= H)
        m_label->setFixedSize(qMax(0, H * rw / rh - 2), qMax(0, H - 2));
    else
        m_label->setFixedSize(qMax(0, W - 2), qMax(0, W * rh / rw - 2));
    m_label->move((W - m_label->width()) / 2, (H - m_label->height()) / 2);
    UpdateCentre();
}

void QSubWidget::UpdateCentre()
{
    m_centreX = m_label->width() / 2;
    m_centreY = m_label->height() / 2;
    // A fifth of the half size on each side of the centre. A label 798 wide has its centre at 399
    // and a dead zone of 79 pixels either way.
    m_deadZoneX = m_centreX / 5;
    m_deadZoneY = m_centreY / 5;
}

void QSubWidget::PlaceAlarmBadge()
{
    m_alarmBadge->setGeometry(width() - kBadgeSize, 0, kBadgeSize, kBadgeSize);
}

void QSubWidget::SetPtzCursor(int code)
{
    // Not just for the cursor: OnLabelPress sends this value as the camera command, so it must be
    // the direction under the pointer.
    m_pointerDirection = code;
    if (code == 12) {
        m_label->setCursor(Qt::PointingHandCursor);
        return;
    }
    const char* picture = CursorPicture(code);
    const QPixmap pixmap = picture ? QPixmap(SplitLayoutManager::GetInstance()->skinFolder + picture) : QPixmap();
    if (pixmap.isNull())
        m_label->setCursor(Qt::ArrowCursor);
    else
        m_label->setCursor(QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2));
}

int QSubWidget::GetDirection(int dx, int dy)
{
    // Widget coordinates grow downward, so a positive dy means down. The results are 1 up, 2 down,
    // 3 left, 4 right, 5 left-up, 6 left-down, 7 right-up and 8 right-down; (100, 30) gives 4 and
    // (100, -100) gives 7. The straight axes are settled first.
    if (dx == 0)
        return dy > 0 ? 2 : 1;
    if (dy == 0)
        return dx <= 0 ? 3 : 4;
    const int slope = ClassifySlope(std::abs(dx), std::abs(dy));
    if (dx > 0 && dy > 0)
        return slope == 1 ? 4 : slope == -1 ? 2 : 8;
    if (dx < 0 && dy > 0)
        return slope == 1 ? 3 : slope == -1 ? 2 : 6;
    if (dx < 0 && dy < 0)
        return slope == 1 ? 3 : slope == -1 ? 1 : 5;
    return slope == 1 ? 4 : slope == -1 ? 1 : 7;
}

void QSubWidget::slot_BufferChange(ulong dwBuffer, int nWidth, int nHeight)
{
    // Invalid input keeps the current image, whereas the label's slot of the same name drops its
    // image.
    if (dwBuffer == 0 || nWidth <= 0 || nHeight <= 0)
        return;
    const int stride = ((nWidth * 24 + 31) / 32) * 4;
    m_frameImage = std::make_unique<QImage>(reinterpret_cast<const uchar*>(dwBuffer), nWidth, nHeight, stride,
                                            QImage::Format_RGB888);
}

void QSubWidget::SetFrameBuffer(ulong dwBuffer, int nWidth, int nHeight)
{
    // The image wraps the buffer without a copy, so it is made once and later calls just repaint.
    // New frames must therefore be written to the same memory at the same size; slot_BufferChange
    // is the way to switch buffers.
    if (!m_frameImage)
        slot_BufferChange(dwBuffer, nWidth, nHeight);
    update();
}

void QSubWidget::slot_DragEvent(QTreeWidgetItem* item)
{
    emit sig_DragEvent(item, m_index);
}

void QSubWidget::OnLabelPress(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The order sets the priority: camera mode wins over rectangle mode, and a left press
        // reaches the remote side only when both are off.
        if (m_ptzDrag) {
            m_runningPtz = m_pointerDirection;
            emit sig_sendPtzCommand(m_runningPtz, 0);
        } else if (m_rectangle) {
            m_startPoint = event->pos();
            // Negative coordinates mean that the pointer has not moved yet, so timerEvent sends no
            // rectangle. A click without a move reports (-1, -1) as its end point on release.
            m_currentPoint = QPoint(-1, -1);
            m_rectangleTimer = startTimer(kRectangleInterval, Qt::CoarseTimer);
        } else if (m_remoteControl) {
            emit sig_sendMouseMsg(0, 0, event->pos());
        }
    } else if (event->button() == Qt::RightButton) {
        if (m_remoteControl)
            emit sig_sendMouseMsg(1, 0, event->pos());
        else
            emit sig_rightBtnClick();
    }
}

void QSubWidget::OnLabelRelease(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = false;
        // Decided by the timer and not by the mode, so it also stops if the mode was changed while
        // the button was down.
        if (m_rectangleTimer != 0) {
            killTimer(m_rectangleTimer);
            m_rectangleTimer = 0;
        }
        if (m_ptzDrag) {
            emit sig_sendPtzCommand(m_runningPtz, 1);
            m_runningPtz = 0;
        }
        if (m_rectangle) {
            // Sent before the points are cleared, since it carries the finished rectangle; the
            // empty rectangle follows it.
            emit sig_selectRegion(m_index, m_startPoint, m_currentPoint);
            m_startPoint = m_currentPoint = QPoint(0, 0);
            emit sig_RectanglePoint(m_index, QPoint(0, 0), QPoint(0, 0));
        } else {
            emit sig_mouseRelease();
        }
        if (m_remoteControl)
            emit sig_sendMouseMsg(0, 1, event->pos());
    } else if (event->button() == Qt::RightButton && m_remoteControl) {
        emit sig_sendMouseMsg(1, 1, event->pos());
    }
}

void QSubWidget::StopRunningPtz()
{
    emit sig_sendPtzCommand(m_runningPtz, 1);
    m_runningPtz = 0;
}

void QSubWidget::OnLabelMove(QMouseEvent* event)
{
    const QPoint p = event->pos();
    if (m_ptzDrag) {
        // Qt keeps sending moves to the pressed label after the pointer has left it, so going
        // outside has to stop the camera here.
        if (p.x() < 0 || p.y() < 0 || p.x() > 2 * m_centreX || p.y() > 2 * m_centreY) {
            SetPtzCursor(-1);
            StopRunningPtz();
            // SetPtzCursor has just stored -1, which must not be sent as a command by a later
            // press.
            m_pointerDirection = 0;
            return;
        }
        const int dx = p.x() - m_centreX, dy = p.y() - m_centreY;
        const int direction =
            (std::abs(dx) <= m_deadZoneX && std::abs(dy) <= m_deadZoneY) ? 0 : GetDirection(dx, dy);
        SetPtzCursor(direction);
        // The camera already moves this way, so repeated moves within one sector send nothing.
        if (direction == m_runningPtz && direction != 0)
            return;
        // Mouse tracking delivers moves without a button too; those change the cursor and no more.
        if (!m_leftHeld)
            return;
        // The old movement is stopped before the new one starts. Going from right to up sends (4,
        // 1) and then (1, 0); entering the dead zone sends only the stop.
        if (m_runningPtz > 0) {
            emit sig_sendPtzCommand(m_runningPtz, 1);
            m_runningPtz = direction;
        }
        if (direction > 0) {
            emit sig_sendPtzCommand(direction, 0);
            m_runningPtz = direction;
        }
        return;
    }
    if (!m_leftHeld)
        return;
    // Clamped to the label, so a drag beyond its edge still gives a rectangle inside the picture.
    if (m_rectangle)
        m_currentPoint = QPoint(qBound(0, p.x(), 2 * m_centreX), qBound(0, p.y(), 2 * m_centreY));
    if (m_remoteControl) {
        const uint32_t now = g_tickSource();
        // Unsigned subtraction stays correct when the tick counter wraps: from 4294967290 to 110
        // is 116 ms, so the message goes out.
        if (now - g_lastMoveTick > kMoveMessageGap) {
            emit sig_sendMouseMsg(3, 1, p);
            g_lastMoveTick = now;
        }
    }
}

void QSubWidget::OnLabelWheel(QWheelEvent* event)
{
    if (!m_ptzDrag)
        return;
    m_lastWheelTime = QDateTime::currentMSecsSinceEpoch();
    // Wheel zoom uses command 9 for a turn with a positive delta and 10 otherwise, clear of the
    // direction codes 1 to 8.
    const int forward = event->angleDelta().y() > 0 ? 9 : 10;
    const int backward = forward == 9 ? 10 : 9;
    // The first wheel step starts the zoom and its timer. Further steps the same way just renew
    // m_lastWheelTime; a step the other way stops the running zoom before starting the opposite
    // one.
    if (m_zoomTimer == 0) {
        emit sig_sendPtzCommand(forward, 0);
        m_runningZoom = forward;
        m_zoomTimer = startTimer(kZoomInterval, Qt::CoarseTimer);
    } else if (m_runningZoom == backward) {
        emit sig_sendPtzCommand(backward, 1);
        emit sig_sendPtzCommand(forward, 0);
        m_runningZoom = forward;
    }
}

bool QSubWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        OnLabelPress(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        OnLabelRelease(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        OnLabelMove(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Enter:
        // Without tracking, Qt sends moves only while a button is down, and the direction cursor
        // could not follow the pointer.
        m_label->setMouseTracking(true);
        m_label->setCursor(Qt::PointingHandCursor);
        break;
    case QEvent::Leave:
        m_label->setMouseTracking(false);
        break;
    case QEvent::Wheel:
        OnLabelWheel(static_cast<QWheelEvent*>(event));
        break;
    case QEvent::Resize:
        UpdateCentre();
        PlaceAlarmBadge();
        break;
    default:
        break;
    }
    // The base returns false, so the event goes on to the label, which leaves mouse presses to its
    // parent. mousePressEvent therefore runs after OnLabelPress.
    return QFrame::eventFilter(watched, event);
}

void QSubWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_rectangleTimer) {
        if (m_leftHeld && m_currentPoint.x() > 0 && m_currentPoint.y() > 0)
            emit sig_RectanglePoint(m_index, m_startPoint, m_currentPoint);
    } else if (event->timerId() == m_zoomTimer) {
        // The wheel has no release event, so the zoom ends at the first tick with no wheel step in
        // the last 10 ms. A step at 995 ms lets the tick at 1000 pass, and the zoom runs on until
        // about 2000.
        if (QDateTime::currentMSecsSinceEpoch() - m_lastWheelTime >= 10) {
            emit sig_sendPtzCommand(m_runningZoom, 1);
            killTimer(m_zoomTimer);
            m_zoomTimer = 0;
            m_runningZoom = 0;
        }
    }
    QFrame::timerEvent(event);
}

void QSubWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // OnLabelMove and the rectangle timer act only while this is set; OnLabelRelease clears
        // it.
        m_leftHeld = true;
        emit action(this);
    }
    QFrame::mousePressEvent(event);
}

void QSubWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DoubleClickVideoWidget(m_index, m_rectangle ? 1 : 0);
        if (m_remoteControl)
            emit sig_sendMouseMsg(2, 0, event->pos());
    }
    // Qt's default handler for a double click calls mousePressEvent, so the second press also sets
    // m_leftHeld and emits action.
    QFrame::mouseDoubleClickEvent(event);
}

void QSubWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (m_frameImage)
        painter.drawImage(QRect(QPoint(0, 0), m_label->size()), *m_frameImage);
    painter.setPen(QPen(QColor(SplitLayoutManager::GetInstance()->style == 1 ? "#eeeeee" : "#0000ff"), 1));
    if (!m_selected)
        return;
    const int w = width(), h = height();
    painter.drawLine(0, 0, 0, h);
    painter.drawLine(0, 0, w, 0);
    // The last pixel column is w - 1 and the last row h - 1; lines drawn at w or h would fall
    // outside the widget.
    painter.drawLine(w - 1, 0, w - 1, h);
    painter.drawLine(0, h - 1, w, h - 1);
}

void QSubWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FitPicture();
    // Needed besides the label's own resize event: when the height limits the picture, a wider
    // surface leaves the label's size unchanged, yet the badge must move to the new right edge.
    PlaceAlarmBadge();
}
