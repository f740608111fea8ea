/*
 * Creates the widgets of the first-run wizard and arranges them on two stacked pages. Each page
 * has a row of step indicators across its full width and below it an indented body with the title,
 * the input rows and the buttons. Both are put together from the CFormParts helpers, with the
 * remaining widgets created here. Texts, pictures and signal connections are left to the dialog
 * that calls setupUi.
 */
#include "CInitializationClass.h"

#include "CFormParts.h"

#include <QDialog>
#include <QGridLayout>
#include <QVBoxLayout>

namespace Ui {

namespace {

// No margin at the sides or the top, so the step indicators reach the edges; only the bottom keeps
// 12 pixels free.
QVBoxLayout* PageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(15);
    return layout;
}

// The rows under the step indicators keep clear of the dialog's edges.
QVBoxLayout* Body(QVBoxLayout* page)
{
    auto* body = new QVBoxLayout;
    body->setContentsMargins(30, 0, 30, 0);
    body->setSpacing(15);
    // Added while still empty: it then belongs to the page's layout, and what is put into it later
    // ends up on the page.
    page->addLayout(body);
    return body;
}

}  // namespace

// The stack must exist before the pages are built, as both builders add to it. Their order fixes
// the page numbers: password 0, questions 1.
void CInitializationClass::setupUi(QDialog* form)
{
    form->setObjectName(QStringLiteral("CInitializationClass"));
    form->resize(600, 362);
    stackedWidget = CFormParts::PageStack(form);
    BuildPasswordPage();
    BuildQuestionPage();
}

void CInitializationClass::BuildPasswordPage()
{
    // Has no parent until the stack takes it over at the end of this method.
    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    labSetting1 = CFormParts::Label(page, "labSetting1");
    labProtecion1 = CFormParts::Label(page, "labProtecion1");
    labIcon = CFormParts::Label(page, "labIcon");
    labTitle = CFormParts::Label(page, "labTitle");
    checkLogin = new QCheckBox(page);
    checkLogin->setObjectName(QStringLiteral("checkLogin"));
    btnNext = CFormParts::Button(page, "btnNext");
    butCancel = CFormParts::Button(page, "butCancel");

    QVBoxLayout* layout = PageLayout(page);
    layout->addLayout(CFormParts::StepRow(labSetting1, labProtecion1));
    QVBoxLayout* body = Body(layout);
    body->addLayout(CFormParts::TitleRow(labIcon, labTitle));
    // Also fills passwordRows, through which the dialog reaches the fields and their error labels.
    QGridLayout* grid = CFormParts::BuildPasswordRows(page, passwordRows);
    body->addLayout(grid);
    body->addWidget(checkLogin);
    body->addStretch(1);
    body->addLayout(CFormParts::ButtonRow(btnNext, butCancel));
    stackedWidget->addWidget(page);
}

void CInitializationClass::BuildQuestionPage()
{
    page_2 = new QWidget;
    page_2->setObjectName(QStringLiteral("page_2"));
    labSetting2 = CFormParts::Label(page_2, "labSetting2");
    labProtecion2 = CFormParts::Label(page_2, "labProtecion2");
    labIcon2 = CFormParts::Label(page_2, "labIcon2");
    labTitle2 = CFormParts::Label(page_2, "labTitle2");
    labLanguage = CFormParts::Label(page_2, "labLanguage");
    cmbLanguage = new QComboBox(page_2);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    btnOk = CFormParts::Button(page_2, "btnOk");

    QVBoxLayout* layout = PageLayout(page_2);
    layout->addLayout(CFormParts::StepRow(labSetting2, labProtecion2));
    QVBoxLayout* body = Body(layout);
    body->addLayout(CFormParts::TitleRow(labIcon2, labTitle2));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    static const char* const questionNames[] = {"labQuestion1", "labQuestion2", "labQuestion3"};
    static const char* const listNames[] = {"comQuestion1", "comQuestion2", "comQuestion3"};
    static const char* const answerNames[] = {"labAnswer1", "labAnswer2", "labAnswer3"};
    static const char* const lineNames[] = {"lineAnswer1", "lineAnswer2", "lineAnswer3"};
    // The numbers start at 3 because labError1 and labError2 belong to the password rows.
    static const char* const errorNames[] = {"labError3", "labError4", "labError5"};
    // Each question takes three grid rows: list, answer and error. For i = 1 these are rows 3, 4
    // and 5.
    for (int i = 0; i < 3; ++i) {
        labQuestion[i] = CFormParts::Label(page_2, questionNames[i]);
        labQuestion[i]->setFixedWidth(75);
        comQuestion[i] = new QComboBox(page_2);
        comQuestion[i]->setObjectName(QString::fromLatin1(listNames[i]));
        labAnswer[i] = CFormParts::Label(page_2, answerNames[i]);
        labAnswer[i]->setMinimumWidth(75);
        lineAnswer[i] = CFormParts::LineEdit(page_2, lineNames[i], false);
        labError[i] = CFormParts::ErrorLabel(page_2, errorNames[i]);
        CFormParts::AddRow(grid, 3 * i, labQuestion[i], comQuestion[i]);
        CFormParts::AddRow(grid, 3 * i + 1, labAnswer[i], lineAnswer[i]);
        grid->addWidget(labError[i], 3 * i + 2, 1);
        // A hidden error label takes up no room, so rows 2 and 5 keep 4 pixels to hold the
        // questions apart. Row 8 has no question after it and needs none.
        if (i < 2)
            grid->setRowMinimumHeight(3 * i + 2, 4);
    }
    // The lists and answer fields get the spare width, while the captions keep theirs.
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    auto* language = new QHBoxLayout;
    language->addWidget(labLanguage);
    language->addWidget(cmbLanguage, 1);
    body->addLayout(language);
    // Spare height collects here, which keeps the button at the bottom of the page.
    body->addStretch(1);
    body->addLayout(CFormParts::ButtonRow(btnOk));
    stackedWidget->addWidget(page_2);
}

}  // namespace Ui
