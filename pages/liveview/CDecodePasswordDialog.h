#pragma once
// Asks for the decode password of a live window whose stream is enciphered. The password is shown
// masked, kept by nobody but the caller of Password(), and cleared when the dialog is done with it.

#include <QString>

#include "widgets/CTitleDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CDecodePasswordDialog : public CTitleDialog {
    Q_OBJECT
public:
    // `window`: the window's name as the user knows it (its title), shown in the question.
    CDecodePasswordDialog(QWidget* parent, const QString& window);
    ~CDecodePasswordDialog() override;

    // After a wrong password: the question says so.
    void ShowWrongPassword(bool wrong);
    // The password typed; the field is emptied.
    QString TakePassword();

    // The form, for tests and screenshots.
    QLabel* labQuestion = nullptr;
    QLabel* labPassword = nullptr;
    QLabel* labHint = nullptr;
    QLineEdit* linePassword = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void BuildForm(QDialog* content);
};
