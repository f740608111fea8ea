#pragma once
// The time view of the playback tool bar: the viewport that clips the zoomed ruler, the day's colour
// table and the chosen time as hour, minute and second.

#include <QFrame>

#include <vector>

class CTimerSlider;
class QVBoxLayout;

class CPlaybackSliderWidget : public QFrame {
    Q_OBJECT
public:
    explicit CPlaybackSliderWidget(QWidget* parent = nullptr);
    ~CPlaybackSliderWidget() override;

    void SetTimerPeriod(const unsigned int* colours);
    void GetSelectedTime(short& h, short& m, short& s, short& eh, short& em, short& es) const;
    void SetTimerSliderPose(short h, short m, short s);
    CTimerSlider* Ruler() const { return m_dayWidget; }
    const std::vector<unsigned int>& DayColours() const { return m_dayColours; }

    static constexpr int kDaySeconds = 86400;
    static constexpr unsigned int kNoRecordColour = 0x80808080u;

signals:
    void sig_SliderMoved();
    void sig_SliderDbClicked();

public slots:
    void slot_SliderMoved(int nNum);
    void slot_SliderReleased(int nNum);
    void slot_MouseDbClicked(int nNum);

private:
    void SetSliderTime(int seconds, QObject* source);

    QVBoxLayout* m_verticalLayout = nullptr;
    QWidget* m_widget = nullptr;
    QVBoxLayout* m_verticalLayout2 = nullptr;
    CTimerSlider* m_dayWidget = nullptr;
    std::vector<unsigned int> m_dayColours;
    short m_hour = 0;
    short m_minute = 0;
    short m_second = 0;
};
