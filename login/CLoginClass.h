/*
 * Gathers the widget pointers of the login form in one object that a dialog fills through setupUi.
 * The pointers start out null, so setupUi has to run before one is used, and the class itself
 * deletes none of them.
 */
#pragma once
// The form of the login dialog: fixed positions over the background picture.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Ui {

class CLoginClass {
public:
    void setupUi(QWidget* form);

    QWidget* centralWidget = nullptr;
    QLineEdit* lineUserName = nullptr;
    QLineEdit* linePassword = nullptr;
    QLabel* labUserName = nullptr;
    QLabel* labPassword = nullptr;
    QCheckBox* checkRemember = nullptr;
    QCheckBox* checkAutoLogin = nullptr;
    QPushButton* butForget = nullptr;
    QPushButton* butclose = nullptr;
    QLabel* labImageCode = nullptr;
    QLineEdit* lineImageCode = nullptr;
    QPushButton* btnSee = nullptr;
    QWidget* widget = nullptr;
    QPushButton* butLogin = nullptr;
};

}  // namespace Ui
