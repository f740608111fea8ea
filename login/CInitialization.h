#pragma once
// The first-run wizard: the administrator's password, then three security questions; finishing
// writes the accounts and settings of a new installation (CFirstRunSetup).

#include "CInitializationClass.h"
#include "CPasswordFields.h"
#include "widgets/CTitleDialog.h"

#include <memory>

class CInitialization : public CTitleDialog {
    Q_OBJECT
public:
    explicit CInitialization(QWidget* parent = nullptr);
    ~CInitialization() override;

    // 1 once both pages are done and everything is written; 0 after Cancel or close.
    int exec() override;

private slots:
    void butNext_click();
    void butCancel_click();
    void butFinsh_click();
    void GradeChanged(const QString& text);

private:
    void SetTexts();
    void FillQuestions();
    bool CheckAnswers();

    Ui::CInitializationClass ui;
    std::unique_ptr<CPasswordFields> m_password;
};
