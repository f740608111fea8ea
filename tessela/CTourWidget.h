#pragma once
// A cell of a tour grid: never shows the title bar; its label takes channels of the logged-in tree.

#include "CVideoWidget.h"
#include "QSubWidget.h"

class CTourWidget : public CVideoWidget {
    Q_OBJECT
public:
    CTourWidget(QWidget* parent, int index) : CVideoWidget(parent, index)
    {
        m_titleEnable = false;
        m_subWidget->SetTourCell();
    }
};
