/*
 * Translates between a ruler that counts seconds of the day and an owner that works in hours,
 * minutes and seconds. A drag updates the stored time through SetSliderTime, and the owner is told
 * when the thumb is released. SetTimerSliderPose moves the ruler from outside, but gives way while
 * the user holds the thumb.
 */
#include "CPlaybackSliderWidget.h"

#include "CTimerSlider.h"

#include <QVBoxLayout>

CPlaybackSliderWidget::CPlaybackSliderWidget(QWidget* parent)
    : QFrame(parent), m_dayColours(kDaySeconds, kNoRecordColour)
{
    if (objectName().isEmpty())
        setObjectName("CPlaybackSliderWidget");
    resize(827, 50);
    setMaximumSize(16777215, 184);
    setStyleSheet(QString());
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName("verticalLayout");
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_widget = new QWidget(this);
    m_widget->setObjectName("m_widget");
    m_widget->setStyleSheet(QString());
    m_verticalLayout2 = new QVBoxLayout(m_widget);
    m_verticalLayout2->setObjectName("verticalLayout_2");
    m_verticalLayout2->setSpacing(0);
    m_verticalLayout2->setContentsMargins(0, 0, 0, 0);
    m_dayWidget = new CTimerSlider(m_widget);
    m_dayWidget->setObjectName("m_dayWidget");
    m_dayWidget->setMinimumSize(0, 50);
    m_dayWidget->setMaximumSize(16777215, 50);
    m_dayWidget->setStyleSheet(QString());
    m_verticalLayout2->addWidget(m_dayWidget);
    m_verticalLayout->addWidget(m_widget);
    setWindowTitle(tr("Form"));

    m_dayWidget->InitTimeLine(kDaySeconds, 0);
    // The ruler gets a pointer into the table, which is sized in the initialiser list and not
    // resized afterwards, so the address stays the same.
    m_dayWidget->SetTimerPeriod(m_dayColours.data());
    connect(m_dayWidget, SIGNAL(sig_SliderMoved(int)), this, SLOT(slot_SliderMoved(int)));
    connect(m_dayWidget, SIGNAL(sig_SliderReleased(int)), this, SLOT(slot_SliderReleased(int)));
    connect(m_dayWidget, SIGNAL(sig_MouseDbCLick(int)), this, SLOT(slot_MouseDbClicked(int)));
}

CPlaybackSliderWidget::~CPlaybackSliderWidget() = default;

void CPlaybackSliderWidget::SetSliderTime(int seconds, QObject* source)
{
    // Calls from elsewhere are dropped, including a slot called directly, where sender() is null.
    // SetTimerSliderPose passes the ruler itself to get through.
    if (source != m_dayWidget)
        return;
    // The end of the day, 86400, is stored as 86399, so it reads 23:59:59 and not 24:00:00. An
    // ordinary value such as 45296 splits into 12:34:56.
    const int v = seconds == kDaySeconds ? kDaySeconds - 1 : seconds;
    m_hour = static_cast<short>(v / 3600);
    m_minute = static_cast<short>((v % 3600) / 60);
    m_second = static_cast<short>(v % 60);
    m_dayWidget->slot_SetCurNum(seconds);
}

void CPlaybackSliderWidget::slot_SliderMoved(int nNum)
{
    SetSliderTime(nNum, sender());
}

void CPlaybackSliderWidget::slot_SliderReleased(int nNum)
{
    SetSliderTime(nNum, sender());
    emit sig_SliderMoved();
}

void CPlaybackSliderWidget::slot_MouseDbClicked(int)
{
    emit sig_SliderDbClicked();
}

void CPlaybackSliderWidget::GetSelectedTime(short& h, short& m, short& s, short& eh, short& em, short& es) const
{
    h = m_hour;
    m = m_minute;
    s = m_second;
    // The end is fixed, so the selection runs from the chosen time to the last second of the day.
    eh = 23;
    em = 59;
    es = 59;
}

void CPlaybackSliderWidget::SetTimerSliderPose(short h, short m, short s)
{
    // 24:00:00 gives 86400 and is still accepted; one second more is ignored.
    const int t = h * 3600 + m * 60 + s;
    if (t < 0 || t > kDaySeconds || m_dayWidget->IsThumbPressed())
        return;
    SetSliderTime(t, m_dayWidget);
    m_dayWidget->SetCurrentValue(t);
}

void CPlaybackSliderWidget::SetTimerPeriod(const unsigned int* colours)
{
    if (!colours)
        return;
    // Reads exactly kDaySeconds entries, so the caller's array must hold that many; it may be
    // freed after the call.
    std::copy(colours, colours + kDaySeconds, m_dayColours.begin());
    m_dayWidget->SetTimerPeriod(m_dayColours.data());
}
