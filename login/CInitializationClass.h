/*
 * Holds pointers to the widgets of the wizard, so that the dialog can fill and read them after
 * setupUi. The widgets belong to Qt's parent tree under the form, and the pointers are valid only
 * as long as that form exists.
 */
#pragma once
// The form of the first-run wizard: a password page and a security-question page.

#include <QCheckBox>
#include <QComboBox>
#include "CFormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

class QDialog;

namespace Ui {

class CInitializationClass {
public:
    // Sets every pointer below; until it has run they are null.
    void setupUi(QDialog* form);

    QStackedWidget* stackedWidget = nullptr;
    // Page 0: password.
    QWidget* page = nullptr;
    QLabel* labSetting1 = nullptr;
    QLabel* labProtecion1 = nullptr;
    QLabel* labIcon = nullptr;
    QLabel* labTitle = nullptr;
    CFormParts::PasswordRows passwordRows;
    QCheckBox* checkLogin = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* butCancel = nullptr;
    // Page 1: security questions.
    QWidget* page_2 = nullptr;
    QLabel* labSetting2 = nullptr;
    QLabel* labProtecion2 = nullptr;
    QLabel* labIcon2 = nullptr;
    QLabel* labTitle2 = nullptr;
    QLabel* labQuestion[3] = {};
    QComboBox* comQuestion[3] = {};
    QLabel* labAnswer[3] = {};
    QLineEdit* lineAnswer[3] = {};
    QLabel* labError[3] = {};   // labError3, labError4, labError5
    QLabel* labLanguage = nullptr;
    QComboBox* cmbLanguage = nullptr;
    QPushButton* btnOk = nullptr;

private:
    // Both builders add their page to stackedWidget and so rely on setupUi having created it.
    void BuildPasswordPage();
    void BuildQuestionPage();
};

}  // namespace Ui
