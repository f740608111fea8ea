/*
 * Keeps the grabbed point under the cursor by moving the window to the global mouse position minus
 * the offset stored at the press.
 */
#include "CWindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

void CWindowDrag::Press(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragOffset = event->pos();
}

void CWindowDrag::Move(QWidget* window, const QMouseEvent* event) const
{
    if (m_dragging)
        window->move(event->globalPos() - m_dragOffset);
}
