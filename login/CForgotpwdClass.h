#pragma once
// The form of the password reset: the new-password page and the security-question page.

#include "CFormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

class QDialog;

namespace Ui {

class CForgotpwdClass {
public:
    void setupUi(QDialog* form);

    QStackedWidget* stackedWidget = nullptr;
    // Page 0: new password.
    QWidget* page = nullptr;
    QLabel* labIcon = nullptr;
    QLabel* labTitle = nullptr;
    CFormParts::PasswordRows passwordRows;
    QPushButton* btnOk = nullptr;
    // Page 1: security questions, shown first.
    QWidget* page_2 = nullptr;
    QLabel* labIcon2 = nullptr;
    QLabel* labTitle2 = nullptr;
    QLabel* labQuestion[3] = {};
    QLabel* labStoredQuestion[3] = {};   // labQuestion11, labQuestion22, labQuestion33
    QLabel* labAnswer[3] = {};
    QLineEdit* lineAnswer[3] = {};
    QLabel* labError = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* butCancel = nullptr;

private:
    void BuildPasswordPage();
    void BuildQuestionPage();
};

}  // namespace Ui
