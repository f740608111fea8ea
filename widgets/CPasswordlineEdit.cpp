/*
 * Emits sig_focusIn first, so directly connected slots run before QLineEdit's own focus handling.
 */
#include "widgets/CPasswordlineEdit.h"

CPasswordlineEdit::CPasswordlineEdit(QWidget* parent) : QLineEdit(parent)
{
}

void CPasswordlineEdit::focusInEvent(QFocusEvent* event)
{
    emit sig_focusIn();
    QLineEdit::focusInEvent(event);
}
