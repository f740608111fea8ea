#pragma once
// The file view of the playback tool bar: a horizontal slider over a painted scale.

#include <QWidget>

class QSlider;

class CLinSliderWidget : public QWidget {
    Q_OBJECT
public:
    explicit CLinSliderWidget(QWidget* parent = nullptr);
    void SetRange(int min, int max);
    void SetScale(bool shown, int divisions);
    void setValue(int value);
    int value() const;
    QSlider* Slider() const { return m_slider; }

signals:
    void sliderPressed();
    void sliderReleased();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSlider* m_slider = nullptr;
    int m_minimum = 0;
    int m_maximum = 0;
    bool m_scaleShown = true;
    int m_divisions = 20;
};
