#pragma once
// A small floating indicator of unhandled alarm events: the count over an alarm picture that blinks
// once a second while events wait; dragged by its top 50 pixels; a double click opens the event page.

#include <QDialog>
#include <QPixmap>
#include <QPoint>

class QLabel;

class CAlarmEventDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAlarmEventDialog(QWidget* parent = nullptr);

    void UpdateAlarmNum();
    QLabel* CountLabel() const { return m_label; }
    bool BlinkState() const { return m_blink; }
    // One turn of the once-a-second timer.
    void Tick();

    static QString CountText(int unhandled);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadPicture();

    QLabel* m_label = nullptr;
    bool m_blink = true;
    bool m_drag = false;
    QPoint m_windowAtPress;
    QPoint m_mouseAtPress;
    QPixmap m_picture;
};
