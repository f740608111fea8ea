/*
 * Holds the state of one drag, from press to release, along with the picture or, failing that, the
 * marker size used to draw the thumb.
 */
#pragma once
// The thumb of the time line: a picture-shaped widget dragged along the ruler.

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>

class CShapeWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kMarkerSize{11, 16};

    explicit CShapeWidget(QWidget* parent = nullptr);
    void SetRange(int left, int right, int top);
    bool IsPressed() const { return m_pressed; }

signals:
    void sig_btnMove(int x, int y);
    void sig_btnRelease(int x, int y);

public slots:
    void slot_moveThumb(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_pressTopLeft;
    // Top-left corner last set by the drag, in parent coordinates; sig_btnMove and sig_btnRelease
    // carry it.
    QPoint m_dragPosition;
    QPoint m_pressGlobal;
    QPoint m_currentGlobal;
    // Limits for the thumb's middle, not for its left edge.
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    QString m_picturePath;
    QPixmap m_picture;
    bool m_pressed = false;
};
