/*
 * A timer turns the angle and asks for a repaint, and paintEvent derives the picture from the
 * angle and the widget's size. The timer id doubles as the running state: -1 means stopped, so it
 * must be reset whenever the timer is killed.
 */
#include "widgets/CWaitingDialog.h"

#include <QPainter>
#include <QTimerEvent>

CWaitingDialog::CWaitingDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

// A side of 64 gives outer 31, inner 12, length 19, width 5 (from 5.7) and radius 2. Small
// indicators use the larger factor to keep bars visible: at side 32 the length is 9 and the width
// 3, where 0.3 would give 2.
CWaitingDialog::Bars CWaitingDialog::BarsFor(int side)
{
    Bars bars;
    bars.outer = static_cast<int>((side - 1) * 0.5);
    bars.inner = static_cast<int>((side - 1) * 0.5 * 0.4);
    bars.length = bars.outer - bars.inner;
    bars.width = static_cast<int>(bars.length * (side > 32 ? 0.3 : 0.35));
    bars.radius = bars.width / 2;
    return bars;
}

void CWaitingDialog::StartAnimation()
{
    m_angle = 0;
    // Starting again while running resets the angle but adds no second timer.
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
}

void CWaitingDialog::StopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    // Repaints so that the bars vanish, or stay frozen when they are to show while stopped.
    update();
}

void CWaitingDialog::SetDisplayedWhenStopped(bool displayed)
{
    m_displayedWhenStopped = displayed;
    update();
}

void CWaitingDialog::SetAnimationDelay(int ms)
{
    const bool running = m_timerId != -1;
    // A running timer keeps its interval, so it is replaced; when stopped, the delay is just
    // stored for the next start.
    if (running)
        killTimer(m_timerId);
    m_delay = ms;
    m_timerId = running ? startTimer(m_delay, Qt::CoarseTimer) : -1;
}

void CWaitingDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QDialog::timerEvent(event);
        return;
    }
    // Twelve ticks make a full turn, 480 ms at the default delay of 40; 330 wraps to 0.
    m_angle = (m_angle + 30) % 360;
    update();
}

void CWaitingDialog::paintEvent(QPaintEvent* event)
{
    if (!IsAnimated() && !m_displayedWhenStopped)
        return;
    const Bars bars = BarsFor(qMin(width(), height()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Bar 0 is opaque and points at the current angle; each next one lies 30 degrees behind and is
    // fainter, bar 3 at 0.75 and bar 11 at 1/12, which forms the tail.
    for (int i = 0; i < 12; ++i) {
        QColor colour(0, 0, 0);
        colour.setAlphaF(1.0 - i / 12.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Saved and restored per bar, or the shifts and rotations would add up.
        painter.save();
        painter.translate(QRectF(rect()).center());
        painter.rotate(m_angle - 30 * i);
        painter.drawRoundedRect(QRectF(static_cast<int>(-bars.width * 0.5), -(bars.inner + bars.length), bars.width,
                                       bars.length),
                                bars.radius, bars.radius);
        painter.restore();
    }
    // Ends painting before the base class handles the event, as two painters must not be active on
    // one widget.
    painter.end();
    QDialog::paintEvent(event);
}
