#pragma once
// The Danale account's login panel on the devices page; it also opens the registration and the
// password reset, and shows the answers of every Danale account message.

#include "CCloudLoginPanel.h"

class CLogindanale : public CCloudLoginPanel {
    Q_OBJECT
public:
    explicit CLogindanale(QWidget* parent = nullptr);

    QPushButton* butInitialization = nullptr;
    QPushButton* butForget = nullptr;

signals:
    void sig_LoginSuccess();
    void sig_code();
    void sig_updataTable();

private slots:
    void btnLoginclicked();
    void btnInitclicked();
    void btnForgrtclicked();
    void slot_DanaResult(int type, int error);
};
