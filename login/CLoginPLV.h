#pragma once
// A second, upright login dialog with the same login, settings and automatic login as CLogin.
// Nothing in the client opens it.

#include "CLoginDialogBase.h"

#include <QLabel>
#include <QPushButton>

class CLoginPLV : public CLoginDialogBase {
    Q_OBJECT
public:
    explicit CLoginPLV(QWidget* parent = nullptr);
    ~CLoginPLV() override;

private:
    void setupUi();

    CLoginFields::Widgets m_fieldWidgets{};
    QWidget* centralWidget = nullptr;
    QPushButton* butLogin = nullptr;
    QLabel* label = nullptr;
    QWidget* widget = nullptr;
    QPushButton* butclose = nullptr;
    QLabel* label_2 = nullptr;
};
