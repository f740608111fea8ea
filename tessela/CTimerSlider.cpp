/*
 * Paints a day's ruler and maps between pixels and values for the colour strip and thumb that lie
 * on it as child widgets. The wheel resizes and moves this widget inside its parent, while
 * dragging just moves it. A resize marks the layout dirty; the next paint sets the ruler's end and
 * has LayOutChildren fit strip and thumb to it. ValueAt and PlaceThumb are the two directions of
 * one linear mapping over m_left, m_right, m_thumbWidth and m_total. InitTimeLine must run before
 * colours are set, since it creates the strip.
 */
#include "CTimerSlider.h"

#include "CShapeWidget.h"
#include "CTimerLine.h"
#include "SplitLayoutManager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kStripTop = 22;
constexpr int kStripHeight = 13;
constexpr int kTickBottom = 33;

// The thumb stands on the strip, its foot on the strip's lower edge: below it the page may show no
// more of the ruler.
int ThumbTop(int thumbHeight)
{
    // A thumb 20 high gets 22 + 13 - 20 = 15; one taller than 35 starts at 0 instead of above the
    // widget.
    return qMax(0, kStripTop + kStripHeight - thumbHeight);
}

}  // namespace

CTimerSlider::CTimerSlider(QWidget* parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName("CTimerSlider");
    resize(400, 20);
    setStyleSheet(QString());
    setWindowTitle(tr("CTimerSlider"));
    m_thumb = new CShapeWidget(this);
    connect(m_thumb, SIGNAL(sig_btnRelease(int,int)), this, SLOT(slot_BtnRelease(int,int)));
    connect(m_thumb, SIGNAL(sig_btnMove(int,int)), this, SLOT(slot_BtnMoved(int,int)));
    m_thumb->move(0, 0);
    m_thumb->show();
}

void CTimerSlider::InitTimeLine(int total, int mode)
{
    m_mode = mode;
    m_strip = new CTimerLine(this);
    connect(m_strip, SIGNAL(sig_mouseDbClick(int)), this, SLOT(slot_MouseDbClice(int)));
    m_strip->SetCount(total);
    m_total = total;
    m_right = width();
    // A provisional place; LayOutChildren sets the final one once a paint has found the ruler's
    // end.
    m_strip->setGeometry(0, 20, width(), 10);
    m_strip->show();
    m_thumb->move(0 - m_thumb->width() / 2, 20);
    // The strip was created after the thumb and would otherwise lie on top of it.
    m_thumb->raise();
}

void CTimerSlider::SetTimerPeriod(const unsigned int* colours)
{
    if (m_strip)
        m_strip->SetTimerPeriod(colours);
}

bool CTimerSlider::IsThumbPressed() const
{
    return m_thumb->IsPressed();
}

int CTimerSlider::ValueAt(int x) const
{
    // x is the thumb's left edge, but its middle marks the value, hence the negative m_left. With
    // a thumb 10 wide on a ruler of 1000 pixels and a total of 86400, m_left is -5 and the span
    // 1000, so x = 495 gives 500 * 86400 / 1000 = 43200. The result is not clamped: an x left of
    // m_left by a whole value or more comes out negative.
    const double span = m_right - m_left - m_thumbWidth / 2;
    if (span <= 0 || m_total <= 0)
        return 0;
    int value = static_cast<int>(std::trunc((x - m_left) * m_total / span));
    // In mode 1 the values run from 0 to 3599, so the far end of the ruler counts as the last
    // second of the hour.
    if (m_mode == 1 && value == 3600)
        value = 3599;
    return value;
}

void CTimerSlider::slot_SetCurNum(int nNum)
{
    // A full hour other than 0 means the end of that hour, not the start of the next: 7200 becomes
    // 3599, 3725 becomes 125 and 0 stays 0.
    if (m_mode == 1)
        m_value = (nNum != 0 && nNum % 3600 == 0) ? 3599 : nNum % 3600;
    else
        m_value = nNum;
    PlaceThumb();
}

void CTimerSlider::PlaceThumb()
{
    // The inverse of ValueAt. Both truncate, so a trip from value to pixel and back may lose a
    // little; the position is therefore derived from m_value and not the other way round.
    const double span = m_right - m_left - m_thumbWidth / 2;
    const int x = m_total > 0 ? static_cast<int>(std::trunc(m_value * span / m_total + m_left)) : 0;
    m_thumbPosition.setX(x);
    m_thumb->move(m_thumbPosition.x(), m_thumb->y());
}

void CTimerSlider::slot_BtnMoved(int x, int y)
{
    m_thumbPosition = QPoint(x, y);
    // m_value is left alone here: the dragged value just goes out as a signal, and a later
    // PlaceThumb uses m_value as last set from outside.
    emit sig_SliderMoved(ValueAt(x));
}

void CTimerSlider::slot_BtnRelease(int x, int y)
{
    m_thumbPosition = QPoint(x, y);
    emit sig_SliderReleased(ValueAt(x));
}

void CTimerSlider::slot_MouseDbClice(int nNum)
{
    // nNum is the clicked pixel on the strip. Adding m_left, minus half the thumb's width, centres
    // the thumb on the click: with a thumb 10 wide, a click at 500 puts its left edge at 495.
    const int x = static_cast<int>(std::trunc(nNum + m_left));
    m_thumbPosition = QPoint(x, m_thumb->y());
    const int value = ValueAt(x);
    m_thumb->move(m_thumbPosition);
    emit sig_SliderMoved(value);
    emit sig_MouseDbCLick(value);
}

CTimerSlider::Level CTimerSlider::LevelFor(double ratio)
{
    // The limits rise, so the first match wins. Every level divides 86400 evenly, labels fall on
    // long ticks and on whole minutes, which TickLabel needs because it drops seconds: 48
    // intervals are 1800 s each with a label every 2 hours, 2880 are 30 s each with a label every
    // minute.
    if (ratio < 1.7)
        return {48, 4, 4, false};
    if (ratio < 3.4)
        return {120, 5, 5, false};
    if (ratio < 5.3)
        return {144, 3, 3, false};
    if (ratio < 8)
        return {288, 3, 3, false};
    if (ratio < 16)
        return {1440, 5, 10, false};
    if (ratio < 192)
        return {1440, 5, 5, true};
    return {2880, 2, 2, false};
}

QString CTimerSlider::TickLabel(int seconds)
{
    // The hour is not padded and the day's end is not wrapped: 300 gives 0:05 and 86400 gives
    // 24:00.
    return QString("%1:%2").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QChar('0'));
}

void CTimerSlider::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(SplitLayoutManager::GetInstance()->style == 1 ? QColor(157, 156, 155) : QColor(33, 33, 33));
    QFont font(QString::fromUtf8("微软雅黑"));
    painter.setFont(font);
    const double w = width();
    const Level level = LevelFor(ZoomRatio());
    // Kept fractional and truncated per tick, so that rounding does not add up: 48 intervals on
    // 1000 pixels make a step of 20.83 and put tick 24 at about 500, where a whole step of 20
    // would put it at 480.
    const double step = w / level.intervals;
    const int interval = 86400 / level.intervals;
    for (int i = 0; i <= level.intervals; ++i) {
        const int x = static_cast<int>(i * step);
        const bool isLong = i % level.longEvery == 0;
        const int top = (isLong ? 14 : 17) + (level.deepTicks ? 2 : 0);
        painter.drawLine(x, top, x, kTickBottom);
        if (i % level.labelEvery != 0)
            continue;
        // The end labels lean inward so that they are not cut by the ruler's edges.
        const QString label = TickLabel(i * interval);
        if (i == 0)
            painter.drawText(QRect(0, 0, 35, 20), Qt::AlignLeft | Qt::AlignVCenter, label);
        else if (i == level.intervals)
            painter.drawText(QRect(x - 35, 0, 35, 20), Qt::AlignRight | Qt::AlignVCenter, label);
        else
            painter.drawText(QRect(x - 18, 0, 35, 20), Qt::AlignCenter, label);
    }
    m_rulerEnd = level.intervals * step;
    // The layout waits for the paint because m_rulerEnd is set just above; the flag spares
    // ordinary repaints the work.
    if (m_strip && m_layoutDirty)
        LayOutChildren();
}

void CTimerSlider::LayOutChildren()
{
    m_layoutDirty = false;
    const int end = static_cast<int>(m_rulerEnd);
    m_strip->setGeometry(0, kStripTop, end, kStripHeight);
    m_thumbWidth = m_thumb->width();
    const int half = m_thumb->width() / 2;
    const int top = ThumbTop(m_thumb->height());
    // With the same range and height the thumb stays where it is, so a needless layout does not
    // pull it back to m_value.
    if (m_left == -half && m_right == m_rulerEnd && m_thumbTop == top)
        return;
    m_thumb->SetRange(0, end, top);
    m_left = -half;
    m_right = m_rulerEnd;
    m_thumbTop = top;
    // The thumb keeps its second: a time set before the first layout, or before a zoom, stays shown.
    m_thumb->move(m_thumb->x(), top);
    m_thumbPosition.setY(top);
    PlaceThumb();
}

double CTimerSlider::ParentWidth() const
{
    return parentWidget() ? parentWidget()->width() : width();
}

void CTimerSlider::wheelEvent(QWheelEvent* event)
{
    if (m_baseWidth <= 0)
        return;
    const int notches = event->angleDelta().y() / 120;
    // Each notch adds or takes one viewport width: at a viewport of 800 and a width of 1600, one
    // notch up gives 800 * (2 + 1) = 2400. The result is then held between one viewport and
    // kMaxZoom of them.
    int n = static_cast<int>(std::trunc(m_baseWidth * (m_zoomedWidth / m_baseWidth + notches)));
    if (n < m_baseWidth)
        n = static_cast<int>(std::trunc(m_baseWidth));
    n = qMin(n, static_cast<int>(m_baseWidth * kMaxZoom));
    resize(n, height());
    m_layoutDirty = true;
    const double wheelX = event->position().x();
    // Keeps the time under the cursor in place. Going from 800 to 1600 with the cursor at 400 and
    // x() at 0 gives 400 * (1 - 2) = -400, so the point now at 800 on the ruler still shows at
    // 400. m_zoomedWidth must hold the old width until this is done.
    int newX = static_cast<int>(std::trunc(x() + wheelX * (1 - n / m_zoomedWidth)));
    if (newX >= 0)
        newX = 0;
    // No gap may open on the right: with a viewport of 800, a width of 1600 and newX at -900 the
    // ruler would end at 700, so newX becomes -800.
    if (m_baseWidth >= newX + n && n >= m_baseWidth)
        newX = static_cast<int>(std::trunc(m_baseWidth - n));
    move(newX, y());
    m_zoomedWidth = n;
    m_layoutDirty = true;
    update();
}

void CTimerSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (event->pos().y() < 20 || event->pos().y() > 30)
            m_panning = true;
        m_pressPosition = pos();
        m_pressGlobal = event->globalPos();
    }
    QFrame::mousePressEvent(event);
}

void CTimerSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_panning) {
        // Measured in global coordinates from the press, because the widget moves under the cursor
        // and local positions would shift with it.
        int newX = m_pressPosition.x() + (event->globalPos().x() - m_pressGlobal.x());
        if (newX > 0)
            newX = 0;
        if (m_baseWidth >= newX + m_rulerEnd && m_rulerEnd >= m_baseWidth)
            newX = static_cast<int>(std::trunc(m_baseWidth - m_rulerEnd));
        move(newX, m_pressPosition.y());
    }
    QFrame::mouseMoveEvent(event);
}

void CTimerSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_panning = false;
    QFrame::mouseReleaseEvent(event);
}

void CTimerSlider::resizeEvent(QResizeEvent* event)
{
    m_layoutDirty = true;
    QFrame::resizeEvent(event);
    const double viewport = ParentWidth();
    // A new parent width resets the zoom ratio to 1. A resize by the wheel leaves the parent's
    // width alone, so the zoom survives it.
    if (viewport != m_baseWidth) {
        m_baseWidth = viewport;
        m_zoomedWidth = viewport;
    }
}
