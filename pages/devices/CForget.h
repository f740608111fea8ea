#pragma once
// Gives an existing Danale account a new password.

#include "CCloudAccountDialog.h"

class CForget : public CCloudAccountDialog {
    Q_OBJECT
public:
    explicit CForget(QWidget* parent = nullptr);
};
