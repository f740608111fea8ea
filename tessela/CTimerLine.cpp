/*
 * Keeps one colour per entry and paints neighbours of equal colour as one rectangle. SetCount has
 * to come before SetTimerPeriod, because it fixes how many values are read from the caller's
 * array. The rectangles are worked out anew from the current width at each paint, so a resize
 * needs no stored geometry to be corrected.
 */
#include "CTimerLine.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CTimerLine::CTimerLine(QWidget* parent) : QFrame(parent)
{
    setStyleSheet("background:rgb(255, 255, 255,255);border: 5px solid blank;");
}

void CTimerLine::SetCount(int count)
{
    m_colours.assign(static_cast<size_t>(std::max(0, count)), 0u);
}

void CTimerLine::SetTimerPeriod(const unsigned int* colours)
{
    // The array must hold at least Count() values; null keeps the old colours and just repaints.
    if (colours)
        std::copy(colours, colours + m_colours.size(), m_colours.begin());
    update();
}

std::vector<CTimerLine::Run> CTimerLine::Runs(int width) const
{
    std::vector<Run> runs;
    const qint64 n = static_cast<qint64>(m_colours.size());
    if (n == 0)
        return runs;
    // Multiplied in 64 bits: 150000 pixels times 86400 entries is 12,960,000,000, too much for a
    // 32-bit int.
    auto x = [n, width](qint64 k) { return static_cast<int>(static_cast<qint64>(width) * k / n); };
    int lastLeft = 0, lastRight = 0;
    for (qint64 a = 0; a < n;) {
        qint64 b = a;
        while (b + 1 < n && m_colours[b + 1] == m_colours[a])
            ++b;
        int right = x(b + 1);
        if (!(lastLeft != 0 && right <= lastRight)) {
            const int left = std::max(lastRight, x(a));
            // A run narrower than a pixel is widened to one: with 10 entries on 5 pixels a first
            // run of one entry maps to 0..0 and becomes 0..1.
            if (right == left)
                ++right;
            runs.push_back({left, right, m_colours[a]});
            lastLeft = left;
            lastRight = right;
        }
        a = b + 1;
    }
    return runs;
}

void CTimerLine::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const Run& run : Runs(width())) {
        const QColor colour = QColor::fromRgb(run.colour | 0xff000000u);
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawRect(QRect(QPoint(run.left, 0), QPoint(run.right, height())));
    }
}

void CTimerLine::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The signal carries a pixel x within the strip; the receiver turns it into a value.
    if (event->buttons() & Qt::LeftButton || event->button() == Qt::LeftButton)
        emit sig_mouseDbClick(event->pos().x());
    QFrame::mouseDoubleClickEvent(event);
}
