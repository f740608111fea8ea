/*
 * Announces the cell as active, then passes on its stop click.
 */
#include "CAlarmWidget.h"

void CAlarmWidget::slot_onStopClick()
{
    emit sig_activWnd(m_wndIndex);
    emit sig_OnBtnClick(m_wndIndex, BTN_STOP);
}
