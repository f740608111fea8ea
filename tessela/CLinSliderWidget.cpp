/*
 * Wraps a horizontal slider and draws an optional scale above it. The slider is placed while
 * painting, not in a layout, because its width has to follow the ticks. SetRange and SetScale
 * supply the numbers that the next paint works from.
 */
#include "CLinSliderWidget.h"

#include "SplitLayoutManager.h"

#include <QPainter>
#include <QSlider>

namespace {

constexpr int kMargin = 16;

}  // namespace

CLinSliderWidget::CLinSliderWidget(QWidget* parent) : QWidget(parent)
{
    m_slider = new QSlider(Qt::Horizontal, this);
    // Signals are passed straight on, so users of this widget need not know the inner slider.
    connect(m_slider, SIGNAL(sliderReleased()), this, SIGNAL(sliderReleased()));
    connect(m_slider, SIGNAL(sliderPressed()), this, SIGNAL(sliderPressed()));
}

void CLinSliderWidget::SetRange(int min, int max)
{
    m_minimum = min;
    m_maximum = max;
    m_slider->setRange(min, max);
}

void CLinSliderWidget::SetScale(bool shown, int divisions)
{
    m_scaleShown = shown;
    // At least 1, because paintEvent divides by it.
    m_divisions = qMax(1, divisions);
}

void CLinSliderWidget::setValue(int value)
{
    m_slider->setValue(value);
}

int CLinSliderWidget::value() const
{
    return m_slider->value();
}

void CLinSliderWidget::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    const int y = h / 2 - 10;
    const int right = w - kMargin;
    if (!m_scaleShown) {
        m_slider->setGeometry(kMargin, y, right - kMargin, m_slider->height());
        return;
    }
    QPainter painter(this);
    // The time line's scale colours, so that the labels read on both skins.
    painter.setPen(SplitLayoutManager::GetInstance()->style == 1 ? QColor(157, 156, 155) : QColor(33, 33, 33));
    // Whole pixels per division: a width of 400 with 7 divisions gives 368 / 7 = 52, so the last
    // tick stands at 16 + 7 * 52 = 380, not at 384.
    const int px = (w - 2 * kMargin) / m_divisions;
    const int step = (m_maximum - m_minimum) / m_divisions;
    int last = kMargin;
    for (int i = 0; i <= m_divisions; ++i) {
        const int x = kMargin + i * px;
        const bool end = i == 0 || i == m_divisions;
        painter.drawLine(x, y - (end ? 10 : 5), x, y);
        // The end labels stand beside their ticks, inside the scale: centred on them, the tick ran through
        // the digits.
        if (end) {
            // Both boxes are 40 wide and keep 3 pixels from their tick: the first starts at x + 3,
            // the last ends at x - 3. qMax keeps them from starting above the widget when it is
            // low.
            const QRect beside(i == 0 ? x + 3 : x - 43, qMax(0, y - 20), 40, 20);
            painter.drawText(beside, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             QString("%1").arg(i * step));
        }
        last = x;
    }
    painter.drawLine(kMargin, y, last, y);
    // Ends at the last tick drawn, not at the margin, so that rounding does not leave the slider
    // longer than its scale.
    m_slider->setGeometry(kMargin, y, last - kMargin, m_slider->height());
}
