/*
 * Builds a single row of stop button, slider and close button, and turns what the user does with
 * them into signals. The slider's position runs both ways: SetSliderPos writes it from outside,
 * and a release by the user sends it out as a seek. m_sliderHeld, set on press and cleared on
 * release, keeps these two from fighting over the thumb.
 */
#include "CTimePlayBackWidget.h"

#include <QDateTime>
#include <QGridLayout>
#include <QPushButton>
#include <QSlider>

CTimePlayBackWidget::CTimePlayBackWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("CTimePlayBackWidget");
    resize(596, 24);
    setMaximumSize(16777215, 600);
    setWindowTitle(tr("CTimePlayBackWidget"));
    QGridLayout* outer = new QGridLayout(this);
    outer->setObjectName("gridLayout");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* inner = new QWidget(this);
    inner->setObjectName("widget");
    inner->setMaximumHeight(60);
    outer->addWidget(inner, 0, 0);
    QGridLayout* row = new QGridLayout(inner);
    row->setObjectName("gridLayout_2");
    row->setSpacing(9);
    row->setContentsMargins(0, 0, 0, 0);

    m_btnStop = new QPushButton(inner);
    m_btnStop->setObjectName("btnStop");
    m_btnStop->setFixedSize(24, 24);
    m_btnStop->setCheckable(true);
    row->addWidget(m_btnStop, 0, 0);
    m_sdrTime = new QSlider(Qt::Horizontal, inner);
    m_sdrTime->setObjectName("SdrTime");
    m_sdrTime->setRange(0, 1000);
    row->addWidget(m_sdrTime, 0, 1);
    m_btnClose = new QPushButton(inner);
    m_btnClose->setObjectName("btnclose");
    m_btnClose->setFixedSize(24, 24);
    row->addWidget(m_btnClose, 0, 2);

    connect(m_btnStop, SIGNAL(clicked()), this, SLOT(slot_btnStopClick()));
    connect(m_btnClose, SIGNAL(clicked()), this, SIGNAL(sig_btnCloseClick()));
    connect(m_sdrTime, SIGNAL(sliderPressed()), this, SLOT(slot_sliderPressed()));
    connect(m_sdrTime, SIGNAL(sliderReleased()), this, SLOT(slot_sliderReleased()));
}

void CTimePlayBackWidget::slot_btnStopClick()
{
    // A checkable button has already toggled when clicked() arrives, so this is the new state:
    // true after the first click.
    emit sig_btnStopClick(m_btnStop->isChecked());
}

void CTimePlayBackWidget::slot_sliderPressed()
{
    m_sliderHeld = 1;
}

void CTimePlayBackWidget::slot_sliderReleased()
{
    // Cleared before the emit, so that a directly connected slot may call SetSliderPos and have it
    // take effect.
    m_sliderHeld = 0;
    emit sig_ReplaySeek(m_sdrTime->value());
}

void CTimePlayBackWidget::SetSliderPos(int value, time_t time)
{
    // While the user holds the thumb, both position and tooltip stay as they are.
    if (m_sliderHeld == 1)
        return;
    m_sdrTime->setValue(value);
    m_sdrTime->setToolTip(QDateTime::fromSecsSinceEpoch(time).toString("yyyy.MM.dd hh:mm:ss"));
}
