/*
 * Adds no behaviour of its own: parent and index go straight to CVideoWidget.
 */
#pragma once
// A live-view cell.

#include "CVideoWidget.h"

class CMonitorWidget : public CVideoWidget {
    Q_OBJECT
public:
    CMonitorWidget(QWidget* parent, int index) : CVideoWidget(parent, index) {}
};
