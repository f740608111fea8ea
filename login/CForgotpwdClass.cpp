/*
 * Builds the widgets of the password reset form as two pages in one stack, one for the new
 * password and one for the three security questions. It sets object names and layout only; texts,
 * signals and the choice of the first page are left to the dialog that calls setupUi.
 */
#include "CForgotpwdClass.h"

#include "CFormParts.h"

#include <QDialog>
#include <QGridLayout>
#include <QVBoxLayout>

namespace Ui {

namespace {

QVBoxLayout* PageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 20, 30, 12);
    layout->setSpacing(15);
    return layout;
}

}  // namespace

void CForgotpwdClass::setupUi(QDialog* form)
{
    form->setObjectName(QStringLiteral("CForgotpwdClass"));
    form->resize(541, 357);
    // The stack must exist before the page builders run, as each ends by adding its page to it.
    stackedWidget = CFormParts::PageStack(form);
    BuildPasswordPage();
    BuildQuestionPage();
}

// The page starts without a parent and belongs to the stack once added at the end.
void CForgotpwdClass::BuildPasswordPage()
{
    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    labIcon = CFormParts::Label(page, "labIcon");
    labTitle = CFormParts::Label(page, "labTitle");
    btnOk = CFormParts::Button(page, "btnOk");

    QVBoxLayout* layout = PageLayout(page);
    layout->addLayout(CFormParts::TitleRow(labIcon, labTitle));
    QGridLayout* grid = CFormParts::BuildPasswordRows(page, passwordRows);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(CFormParts::ButtonRow(btnOk));
    stackedWidget->addWidget(page);
}

void CForgotpwdClass::BuildQuestionPage()
{
    page_2 = new QWidget;
    page_2->setObjectName(QStringLiteral("page_2"));
    labIcon2 = CFormParts::Label(page_2, "labIcon2");
    labTitle2 = CFormParts::Label(page_2, "labTitle2");
    labError = CFormParts::ErrorLabel(page_2, "labError");
    btnNext = CFormParts::Button(page_2, "btnNext");
    butCancel = CFormParts::Button(page_2, "butCancel");

    QVBoxLayout* layout = PageLayout(page_2);
    layout->addLayout(CFormParts::TitleRow(labIcon2, labTitle2));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    static const char* const questionNames[] = {"labQuestion1", "labQuestion2", "labQuestion3"};
    static const char* const storedNames[] = {"labQuestion11", "labQuestion22", "labQuestion33"};
    static const char* const answerNames[] = {"labAnswer1", "labAnswer2", "labAnswer3"};
    static const char* const lineNames[] = {"lineAnswer1", "lineAnswer2", "lineAnswer3"};
    // Each question takes two grid rows, 2 * i for the question and 2 * i + 1 for its answer, so
    // the third uses rows 4 and 5.
    for (int i = 0; i < 3; ++i) {
        labQuestion[i] = CFormParts::Label(page_2, questionNames[i]);
        labQuestion[i]->setFixedWidth(75);
        labStoredQuestion[i] = CFormParts::Label(page_2, storedNames[i]);
        // A stored question can be longer than the column is wide, so it wraps.
        labStoredQuestion[i]->setWordWrap(true);
        labAnswer[i] = CFormParts::Label(page_2, answerNames[i]);
        labAnswer[i]->setMinimumWidth(75);
        lineAnswer[i] = CFormParts::LineEdit(page_2, lineNames[i], false);
        CFormParts::AddRow(grid, 2 * i, labQuestion[i], labStoredQuestion[i]);
        CFormParts::AddRow(grid, 2 * i + 1, labAnswer[i], lineAnswer[i]);
        // Answer rows 1 and 3 get a minimum height; row 5 needs none, since no question follows
        // it.
        if (i < 2)
            grid->setRowMinimumHeight(2 * i + 1, 23);
    }
    // Spare width goes to the questions and input lines, not to the labels in column 0.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(labError);
    layout->addStretch(1);
    layout->addLayout(CFormParts::ButtonRow(btnNext, butCancel));
    stackedWidget->addWidget(page_2);
}

}  // namespace Ui
