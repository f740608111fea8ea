/*
 * Leads the user from the security questions to a new administrator password. The dialog opens on
 * the question page, and only a correct set of answers switches the stack to the password page,
 * whose OK button checks the fields and hands the password to CPasswordReset. Each step creates
 * its own CPasswordReset on the global context, so the dialog itself keeps no reset state between
 * them.
 */
#include "CForgotpwd.h"

#include "CLoginMessage.h"
#include "CPasswordReset.h"
#include "CSkinPixmap.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}  // namespace

CForgotpwd::CForgotpwd(QWidget* parent) : CTitleDialog(parent, true)
{
    // Created without a parent; adding it to the content layout gives it one, which then owns and
    // deletes it.
    auto* inner = new QDialog;
    ui.setupUi(inner);
    ContentLayout()->addWidget(inner);
    // Escape rejects the inner dialog; it ends the whole dialog as Cancel does.
    connect(inner, &QDialog::rejected, this, &QWidget::close);
    SetTitle(Tr(LANGKEY("Login.Password Reset")));
    ui.labIcon->setPixmap(CSkinPixmap::Load(QStringLiteral("/TabImages/Information.png")));
    SetTexts();
    // Needs the rows built by setupUi, and must exist before the textChanged connection below,
    // because GradeChanged uses it without a check.
    m_password = std::make_unique<CPasswordFields>(ui.passwordRows, this);
    const CPasswordReset reset(*CGlobalContext::GetInstance());
    for (int i = 0; i < 3; ++i)
        ui.labStoredQuestion[i]->setText(reset.Question(i));
    connect(ui.passwordRows.linePassword, &QLineEdit::textChanged, this, &CForgotpwd::GradeChanged);
    // The button's own sheet outranks the program's, which draws every "btnNext" as the pager's arrow.
    ui.btnNext->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/logindialogsheet.qss")));
    connect(ui.btnNext, &QPushButton::clicked, this, &CForgotpwd::butNext_click);
    connect(ui.butCancel, &QPushButton::clicked, this, &CForgotpwd::butCancel_click);
    connect(ui.btnOk, &QPushButton::clicked, this, &CForgotpwd::butOK_click);
    // The password page was added to the stack first and would otherwise be the one shown, letting
    // the user skip the questions.
    ui.stackedWidget->setCurrentWidget(ui.page_2);
}

CForgotpwd::~CForgotpwd() = default;

void CForgotpwd::SetTexts()
{
    ui.labTitle->setText(Tr(LANGKEY("Login.Please set admin password at fiest installation!")));
    ui.btnOk->setText(Tr(LANGKEY("Login.OK")));
    ui.labTitle2->setText(Tr(LANGKEY("Login.Please answer these security questions!")));
    const char* const questionLabels[] = {LANGKEY("Login.Question 1"), LANGKEY("Login.Question 2"),
                                          LANGKEY("Login.Question 3")};
    for (int i = 0; i < 3; ++i) {
        ui.labQuestion[i]->setText(Tr(questionLabels[i]));
        ui.labAnswer[i]->setText(Tr(LANGKEY("Login.Answer")));
    }
    ui.btnNext->setText(Tr(LANGKEY("Login.Next")));
    ui.butCancel->setText(Tr(LANGKEY("Login.Cancel")));
}

// Missing or incorrect answers only set the error label; the page and the typed text stay, so the
// user can correct them.
void CForgotpwd::butNext_click()
{
    const QString typed[] = {ui.lineAnswer[0]->text(), ui.lineAnswer[1]->text(), ui.lineAnswer[2]->text()};
    switch (CPasswordReset(*CGlobalContext::GetInstance()).CheckAnswers(typed)) {
    case CPasswordReset::AnswerCheck::Missing:
        ui.labError->setText(Tr(LANGKEY("Login.please fill in answer!")));
        break;
    case CPasswordReset::AnswerCheck::Incorrect:
        ui.labError->setText(Tr(LANGKEY("Login.The answer you entered is incorrect,please re-enter the answer!")));
        break;
    case CPasswordReset::AnswerCheck::Correct:
        ui.stackedWidget->setCurrentWidget(ui.page);
        break;
    }
}

void CForgotpwd::butCancel_click()
{
    close();
}

// A failed field check keeps the dialog open for another try. After an attempt to store the
// password the dialog closes either way, with a message first if storing failed.
void CForgotpwd::butOK_click()
{
    if (!m_password->Check())
        return;
    CPasswordReset reset(*CGlobalContext::GetInstance());
    if (!reset.SetAdminPassword(ui.passwordRows.linePassword->text()))
        CLoginMessage::Show(reset.Problem());
    close();
}

void CForgotpwd::GradeChanged(const QString& text)
{
    m_password->GradeChanged(text);
}
