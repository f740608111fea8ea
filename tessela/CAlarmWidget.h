#pragma once
// A cell of the alarm pop-up; its title bar offers only the title and the close button.

#include "CVideoWidget.h"

class CAlarmWidget : public CVideoWidget {
    Q_OBJECT
public:
    CAlarmWidget(QWidget* parent, int index) : CVideoWidget(parent, index) {}

public slots:
    void slot_onStopClick();
};
