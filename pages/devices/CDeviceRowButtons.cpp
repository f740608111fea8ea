/*
 * Puts the shown child buttons side by side by hand, on resize and on request.
 */
#include "CDeviceRowButtons.h"

#include <QAbstractButton>

void CDeviceRowButtons::Place()
{
    const int y = (height() - kButtonSize) / 2;
    int x = 0;
    for (QAbstractButton* button : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Visibility is asked relative to the box, so it works before the box is shown.
        if (!button->isVisibleTo(this))
            continue;
        button->setGeometry(x, y, kButtonSize, kButtonSize);
        x += kButtonSize + kSpacing;
    }
}

void CDeviceRowButtons::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place();
}
