#pragma once
// Registers a new Danale account for a phone number or e-mail address.

#include "CCloudAccountDialog.h"

class CRegistered : public CCloudAccountDialog {
    Q_OBJECT
public:
    explicit CRegistered(QWidget* parent = nullptr);
};
