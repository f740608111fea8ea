/*
 * Shows a press or a checked state in bold type and reports press and release as command signals.
 * Until SetCmd has run, presses change the look alone and no command goes out. NotifyChecked
 * reaches the button's own setChecked through a signal, so outside listeners hear the same change.
 */
#include "widgets/CPushButton.h"

CPushButton::CPushButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, SIGNAL(sig_btnChecked(bool)), this, SLOT(setChecked(bool)));
}

void CPushButton::SetCmd(int code)
{
    m_code = code;
    m_cmdEnabled = true;
}

void CPushButton::NotifyChecked(bool checked)
{
    emit sig_btnChecked(checked);
}

void CPushButton::SetBold(bool bold)
{
    QFont bolder = font();
    bolder.setBold(bold);
    setFont(bolder);
}

void CPushButton::setChecked(bool bcheck)
{
    SetBold(bcheck);
    // The base setChecked is not virtual: a call through a QToolButton pointer skips the bold
    // font.
    QToolButton::setChecked(bcheck);
}

void CPushButton::mousePressEvent(QMouseEvent* event)
{
    QToolButton::mousePressEvent(event);
    SetBold(true);
    if (m_cmdEnabled)
        emit sig_btnClick(m_code, 0);
}

void CPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    QToolButton::mouseReleaseEvent(event);
    SetBold(false);
    if (m_cmdEnabled)
        emit sig_btnClick(m_code, 1);
}
