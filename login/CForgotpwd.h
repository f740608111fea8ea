#pragma once
// Password reset of the administrator: the three security questions of the first run, then a
// new password under the first run's rules.

#include "CForgotpwdClass.h"
#include "CPasswordFields.h"
#include "widgets/CTitleDialog.h"

#include <memory>

class CForgotpwd : public CTitleDialog {
    Q_OBJECT
public:
    explicit CForgotpwd(QWidget* parent = nullptr);
    ~CForgotpwd() override;

private slots:
    void butNext_click();
    void butCancel_click();
    void butOK_click();
    void GradeChanged(const QString& text);

private:
    void SetTexts();

    Ui::CForgotpwdClass ui;
    std::unique_ptr<CPasswordFields> m_password;
};
