#pragma once
// A playback cell: it turns speed values into speed texts.

#include "CVideoWidget.h"

class CPlaybackWidget : public CVideoWidget {
    Q_OBJECT
public:
    CPlaybackWidget(QWidget* parent, int index);
    static QString SpeedText(int speed);

signals:
    void sig_sliderMoved(int nValue);

public slots:
    void slot_wndMesInfo(WndMessage_type type, int nParam1, QString strParam2) override;
    void slot_configClicked();
};
