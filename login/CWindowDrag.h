#pragma once
// Moving a frameless window by any point: a left-button press starts, each move follows the
// mouse, a release or leaving the window stops.

#include <QPoint>

class QMouseEvent;
class QWidget;

class CWindowDrag {
public:
    void Press(const QMouseEvent* event);
    void Move(QWidget* window, const QMouseEvent* event) const;
    void Stop() { m_dragging = false; }
    bool Dragging() const { return m_dragging; }

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};
