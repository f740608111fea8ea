/*
 * Declares a strip that keeps no playback state beyond whether its slider is held: commands leave
 * as signals and the position comes in through SetSliderPos.
 */
#pragma once
// The strip under a cell while instant playback runs: pause, a time slider and close.

#include <QWidget>

#include <ctime>

class QPushButton;
class QSlider;

class CTimePlayBackWidget : public QWidget {
    Q_OBJECT
public:
    explicit CTimePlayBackWidget(QWidget* parent = nullptr);
    void SetSliderPos(int value, time_t time);
    QSlider* Slider() const { return m_sdrTime; }
    QPushButton* StopButton() const { return m_btnStop; }
    QPushButton* CloseButton() const { return m_btnClose; }

signals:
    void sig_btnStopClick(bool bPause);
    void sig_btnCloseClick();
    // Carries the slider's value, 0 to 1000 over its whole length, not a time.
    void sig_ReplaySeek(int);

public slots:
    void slot_sliderPressed();
    void slot_sliderReleased();
    void slot_btnStopClick();

private:
    QPushButton* m_btnStop = nullptr;
    QSlider* m_sdrTime = nullptr;
    QPushButton* m_btnClose = nullptr;
    int m_sliderHeld = 0;
};
