#pragma once
// Spinning busy indicator: twelve rounded bars in a circle, black with falling opacity, turning
// by 30 degrees per tick.

#include <QDialog>

class CWaitingDialog : public QDialog {
    Q_OBJECT
public:
    // Sizes of the painted bars for an indicator whose smaller side is `side`.
    struct Bars {
        int outer;
        int inner;
        int length;
        int width;
        int radius;
    };
    static Bars BarsFor(int side);

    explicit CWaitingDialog(QWidget* parent = nullptr);

    void StartAnimation();
    void StopAnimation();
    void SetDisplayedWhenStopped(bool displayed);
    void SetAnimationDelay(int ms);
    bool IsAnimated() const { return m_timerId != -1; }
    int AnimationDelay() const { return m_delay; }
    bool IsDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    int Angle() const { return m_angle; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = 40;
    bool m_displayedWhenStopped = false;
};
