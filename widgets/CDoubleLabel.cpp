/*
 * Lets QWidget handle the double click, then emits sig_openedit().
 */
#include "widgets/CDoubleLabel.h"

CDoubleLabel::CDoubleLabel(QWidget* parent) : QLabel(parent)
{
}

void CDoubleLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit sig_openedit();
}
