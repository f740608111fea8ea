/*
 * Turns speed codes into captions and keeps the speed message to itself, while other window
 * messages go on to the base widget.
 */
#include "CPlaybackWidget.h"

CPlaybackWidget::CPlaybackWidget(QWidget* parent, int index) : CVideoWidget(parent, index)
{
    m_speedText = tr("1X");
}

QString CPlaybackWidget::SpeedText(int speed)
{
    // Codes are the speed times 1024, so 512 gives 1/2X and 4096 gives 4X; 0 also reads as 1X, and
    // an unlisted code gives an empty string.
    switch (speed) {
    case 0: return tr("1X");
    case 128: return tr("1/8X");
    case 256: return tr("1/4X");
    case 512: return tr("1/2X");
    case 1024: return tr("1X");
    case 2048: return tr("2X");
    case 4096: return tr("4X");
    case 8192: return tr("8X");
    default: return QString();
    }
}

void CPlaybackWidget::slot_wndMesInfo(WndMessage_type type, int nParam1, QString strParam2)
{
    if (type == WND_MSG_SPEED) {
        m_speedText = SpeedText(nParam1);
        return;
    }
    CVideoWidget::slot_wndMesInfo(type, nParam1, strParam2);
}

void CPlaybackWidget::slot_configClicked()
{
    emit sig_activWnd(m_wndIndex);
    emit sig_OnBtnClick(m_wndIndex, BTN_CONFIGURATION);
}
