/*
 * Handles a double click as an ordinary press, then emits doubleclick().
 */
#include "widgets/CDoubleButton.h"

CDoubleButton::CDoubleButton(QWidget* parent) : QPushButton(parent)
{
}

void CDoubleButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit doubleclick();
}
