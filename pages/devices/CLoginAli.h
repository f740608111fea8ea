#pragma once
// The Ali Cloud account's login panel on the devices page.

#include "CCloudLoginPanel.h"

class CLoginAli : public CCloudLoginPanel {
    Q_OBJECT
public:
    explicit CLoginAli(QWidget* parent = nullptr);

signals:
    void sig_LoginSuccess();

private slots:
    void btnLoginclicked();
    void slot_AliLoginResult(int ok, int reason);
};
