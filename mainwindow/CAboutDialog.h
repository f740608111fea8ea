#pragma once
// The about box: the program's icon and the rows of Config.ini's About group that are filled.

#include "widgets/CTitleDialog.h"

class CAboutDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};
