/*
 * Moves a thumb sideways under the left mouse button and reports each step. A press records the
 * cursor and the thumb position, each move is worked out from these two, and the release reports
 * the last position. The owner must set the range first, as it bounds the drag.
 */
#include "CShapeWidget.h"

#include "SplitLayoutManager.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

CShapeWidget::CShapeWidget(QWidget* parent) : QWidget(parent)
{
    m_picturePath = QString("%1/%2").arg(SplitLayoutManager::GetInstance()->skinFolder, "playback/PlaybackThumb.png");
    m_picture.load(m_picturePath, nullptr, Qt::ThresholdDither | Qt::AvoidDither);
    // Without its picture the thumb draws a marker of its own rather than vanish.
    resize(m_picture.isNull() ? kMarkerSize : m_picture.size());
    if (!m_picture.isNull())
        setMask(m_picture.mask());
}

void CShapeWidget::SetRange(int left, int right, int top)
{
    m_left = left;
    m_right = right;
    m_top = top;
}

void CShapeWidget::slot_moveThumb(int, int) {}

void CShapeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    // Global coordinates are used because the thumb moves under the cursor, which would shift
    // local ones.
    m_pressGlobal = event->globalPos();
    m_pressTopLeft = frameGeometry().topLeft();
    m_dragPosition = m_pressTopLeft;
    event->accept();
}

void CShapeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_currentGlobal = event->globalPos();
    const QPoint d = m_currentGlobal - m_pressGlobal;
    const int half = frameGeometry().width() / 2;
    // Keeps the thumb's middle within the range: with a range of 100 to 500 and a width of 11,
    // half is 5 and x runs from 95 to 495.
    const int x = qBound(m_left - half, m_pressTopLeft.x() + d.x(), m_right - half);
    move(x, m_pressTopLeft.y());
    m_dragPosition = QPoint(x, m_pressTopLeft.y());
    emit sig_btnMove(m_dragPosition.x(), m_dragPosition.y());
    event->accept();
}

void CShapeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        // Cleared before the signal, so a directly connected receiver already sees IsPressed as
        // false. A press without a move reports the starting position.
        m_pressed = false;
        emit sig_btnRelease(m_dragPosition.x(), m_dragPosition.y());
    }
    QWidget::mouseReleaseEvent(event);
}

void CShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    const QColor colour = SplitLayoutManager::GetInstance()->style == 2 ? QColor(33, 33, 33) : QColor(240, 240, 240);
    const int middle = width() / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // At 11 by 16 pixels the triangle runs from the top corners to a tip at (5, 7), and the stem
    // below fills x 4 and 5 down to the bottom.
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(width(), 0), QPoint(middle, width() / 2 + 2)}));
    painter.fillRect(middle - 1, 0, 2, height(), colour);
}
