/*
 * Runs the two pages of the first-run wizard and gathers what the user enters. The constructor
 * builds the form inside the title dialog, fills in texts and question lists and connects the
 * buttons. Next leads to the question page once CPasswordFields accepts the password; the finish
 * button then checks the answers, packs both pages into FirstRunChoices and passes them to
 * CFirstRunSetup. The dialog is accepted only when that run succeeds, and until then the entries
 * live nowhere but in the widgets.
 */
#include "CInitialization.h"

#include "CFirstRunSetup.h"
#include "CLoginMessage.h"
#include "CSecurityAnswers.h"
#include "CSkinPixmap.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"
#include "store/COrgDataStore.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

// One row of six questions for each list, in the order of comQuestion. The strings are lookup keys
// for GetString, so their spelling is part of the key and can't be changed here alone.
const char* const kQuestions[3][6] = {
    {LANGKEY("Login.What is your favorite children's book?"), LANGKEY("Login.What was you dream job when you were young?"),
     LANGKEY("Login.What was the color of your first car?"), LANGKEY("Login.What was your nickname?"),
     LANGKEY("Login.What is your favorite siger or band?"), LANGKEY("Login.What is the name of your favorite film?")},
    {LANGKEY("Login.What was the first boss?"), LANGKEY("Login.When is your father's birthday?"),
     LANGKEY("Login.What was the name of your first pet?"), LANGKEY("Login.What was the brand of your first cellphone?"),
     LANGKEY("Login.When was the name of your first wlwmentary school?"),
     LANGKEY("Login.What was the first thing you learned to cook?")},
    {LANGKEY("Login.What is the name of your favorite film?"),
     LANGKEY("Login.Where did you go the first time you flew on a plane?"), LANGKEY("Login.Where is your hometown?"),
     LANGKEY("Login.What was your major in college?"), LANGKEY("Login.When was your first time to go to work?"),
     LANGKEY("Login.What is the name of your faxor favorite sports team?")},
};

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}  // namespace

// setupUi has to come first, because everything after it uses the widget pointers it fills in.
// CPasswordFields likewise gets passwordRows only once those pointers are set.
CInitialization::CInitialization(QWidget* parent) : CTitleDialog(parent, true)
{
    // Created without a parent; adding it to the content layout puts it into the widget tree,
    // which then owns it.
    auto* inner = new QDialog;
    ui.setupUi(inner);
    ContentLayout()->addWidget(inner);
    // Escape rejects the inner dialog; it ends the whole dialog as Cancel does.
    connect(inner, &QDialog::rejected, this, &QWidget::close);
    SetTitle(Tr(LANGKEY("Login.Initialization")));
    SetTexts();
    m_password = std::make_unique<CPasswordFields>(ui.passwordRows, this);
    for (QLabel* error : ui.labError)
        error->hide();
    FillQuestions();
    ui.stackedWidget->setCurrentIndex(0);
    ui.labLanguage->hide();
    ui.cmbLanguage->hide();
    // textChanged also fires when the text is set by code, so the grade follows such changes too.
    connect(ui.passwordRows.linePassword, &QLineEdit::textChanged, this, &CInitialization::GradeChanged);
    // The button's own sheet outranks the program's, which draws every "btnNext" as the pager's arrow.
    ui.btnNext->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/logindialogsheet.qss")));
    connect(ui.btnNext, &QPushButton::clicked, this, &CInitialization::butNext_click);
    connect(ui.butCancel, &QPushButton::clicked, this, &CInitialization::butCancel_click);
    connect(ui.btnOk, &QPushButton::clicked, this, &CInitialization::butFinsh_click);
}

CInitialization::~CInitialization() = default;

int CInitialization::exec()
{
    return CTitleDialog::exec();
}

void CInitialization::SetTexts()
{
    for (QLabel* step : {ui.labSetting1, ui.labSetting2})
        step->setText(Tr(LANGKEY("Login.1.Passward Setting")));
    for (QLabel* step : {ui.labProtecion1, ui.labProtecion2})
        step->setText(Tr(LANGKEY("Login.2.Passward Protection")));
    // Each page has its own pair of indicators with fixed pictures: the first page marks step 1 as
    // current, the second marks step 2. Switching pages therefore needs no change of pictures.
    ui.labSetting1->setStyleSheet(CSkinPixmap::BorderImage(QStringLiteral("/Dialog/step1_check.png")));
    ui.labProtecion1->setStyleSheet(CSkinPixmap::BorderImage(QStringLiteral("/Dialog/step2_normal.png")));
    ui.labSetting2->setStyleSheet(CSkinPixmap::BorderImage(QStringLiteral("/Dialog/step1_normal.png")));
    ui.labProtecion2->setStyleSheet(CSkinPixmap::BorderImage(QStringLiteral("/Dialog/step2_check.png")));
    const QPixmap information = CSkinPixmap::Load(QStringLiteral("/TabImages/Information.png"));
    ui.labIcon->setPixmap(information);
    ui.labIcon2->setPixmap(information);
    ui.labTitle->setText(Tr(LANGKEY("Login.Please set admin password at fiest installation!")));
    ui.checkLogin->setText(Tr(LANGKEY("Login.Auto Login afterRegistration")));
    ui.checkLogin->setChecked(false);
    ui.btnNext->setText(Tr(LANGKEY("Login.Next")));
    ui.butCancel->setText(Tr(LANGKEY("Login.Cancel")));
    ui.labTitle2->setText(Tr(LANGKEY("Login.Please set security questions!")));
    const char* const questionLabels[] = {LANGKEY("Login.Question 1"), LANGKEY("Login.Question 2"),
                                          LANGKEY("Login.Question 3")};
    for (int i = 0; i < 3; ++i) {
        ui.labQuestion[i]->setText(Tr(questionLabels[i]));
        ui.labAnswer[i]->setText(Tr(LANGKEY("Login.Answer")));
    }
    ui.btnOk->setText(Tr(LANGKEY("Login.finsh")));
}

void CInitialization::FillQuestions()
{
    // A transparent icon one pixel wide and 24 high keeps each entry of the lists at least that
    // tall without showing anything.
    QPixmap blank(1, 24);
    blank.fill(Qt::transparent);
    const QIcon icon(blank);
    for (int list = 0; list < 3; ++list) {
        ui.comQuestion[list]->setIconSize(QSize(1, 24));
        for (const char* key : kQuestions[list])
            ui.comQuestion[list]->addItem(icon, Tr(key));
        ui.comQuestion[list]->setCurrentIndex(0);
    }
}

void CInitialization::GradeChanged(const QString& text)
{
    m_password->GradeChanged(text);
}

// When the check fails the wizard stays on page 0. Page 1 has no way back, so this is the last
// point at which the password can be corrected.
void CInitialization::butNext_click()
{
    if (m_password->Check())
        ui.stackedWidget->setCurrentIndex(1);
}

void CInitialization::butCancel_click()
{
    close();
}

// Stops at the first answer that is empty or too long and shows only its error. With the first
// answer filled in and the second empty, i = 0 passes, i = 1 shows labError[1], hides the other
// two and returns false, and the third answer is not looked at yet.
bool CInitialization::CheckAnswers()
{
    const CSecurityAnswers answers(CGlobalContext::GetInstance()->ConfigPath());
    for (int i = 0; i < 3; ++i) {
        const QString text = ui.lineAnswer[i]->text();
        // Emptiness is tested first, so Fits is asked only about text that has content.
        const char* key = text.isEmpty()           ? LANGKEY("Login.Please fill in answer!")
                          : !answers.Fits(text) ? LANGKEY("Login.The answer is too long!")
                                                  : nullptr;
        if (!key)
            continue;
        for (int other = 0; other < 3; ++other)
            ui.labError[other]->setVisible(other == i);
        ui.labError[i]->setText(Tr(key));
        return false;
    }
    return true;
}

// The password was checked when Next left page 0, and it is read here from the field of that
// hidden page.
void CInitialization::butFinsh_click()
{
    if (!CheckAnswers())
        return;
    FirstRunChoices choices;
    choices.password = ui.passwordRows.linePassword->text();
    for (int i = 0; i < 3; ++i) {
        // The question is handed over as the text displayed, in the language that was used to fill
        // the list, not as its key.
        choices.questions[i] = ui.comQuestion[i]->currentText();
        choices.answers[i] = ui.lineAnswer[i]->text();
    }
    choices.autoLogin = ui.checkLogin->isChecked();
    CFirstRunSetup setup(*CGlobalContext::GetInstance(), *COrgDataStore::GetInstance());
    if (!setup.Run(choices)) {
        // Not finished: the wizard stays, and runs again at the next start if left now.
        CLoginMessage::Show(setup.Problem());
        return;
    }
    // Reached only after a successful run; accepting is what makes exec() return 1.
    accept();
}
