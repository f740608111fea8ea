#pragma once
// What the Danale registration and password reset share: a verification code asked for a phone
// number or e-mail address, then the code and a password submitted. The answers go to the Danale
// panel, which re-enables the code button through slot_code.

#include "widgets/CTitleDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CCloudAccountDialog : public CTitleDialog {
    Q_OBJECT
public:
    struct Kind {
        const char* title;
        const char* passwordCaption;
        const char* okText;
        unsigned codeMsg;
        unsigned submitMsg;
        int width, height;
    };

    // The form, for tests and screenshots.
    QLineEdit* linePhone = nullptr;
    QLineEdit* lineCode = nullptr;
    QLineEdit* linePassword = nullptr;
    QPushButton* btnGetcode = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void btnGetCode();
    void btnOK_click();
    void btnCancel_click();
    void slot_code();

protected:
    CCloudAccountDialog(QWidget* parent, const Kind& kind);

private:
    void BuildForm(QWidget* form, const Kind& kind);
    const Kind m_kind;
};
