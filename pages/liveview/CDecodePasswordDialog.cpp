/*
 * Builds a modal form that asks for a masked password and hands it over once. The constructor
 * creates the widgets through BuildForm, then fills in the translated texts, and the buttons only
 * accept or reject. The caller reads the text with TakePassword and can call ShowWrongPassword
 * before asking again.
 */
#include "CDecodePasswordDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CInitLanguage.h"
#include "widgets/DialogForm.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}   // namespace

CDecodePasswordDialog::CDecodePasswordDialog(QWidget* parent, const QString& window) : CTitleDialog(parent, true)
{
    // Created without a parent; adding it to the content layout gives it one, and so an owner.
    auto* content = new QDialog;
    // Must come before the setText calls below, since the label and button pointers are null until
    // then.
    BuildForm(content);
    ContentLayout()->addWidget(content);
    SetTitle(Tr(LANGKEY("LiveView.Decode password")));
    labQuestion->setText(window.isEmpty() ? Tr(LANGKEY("LiveView.The video is enciphered."))
                                          : Tr(LANGKEY("LiveView.The video of %1 is enciphered.")).arg(window));
    labPassword->setText(Tr(LANGKEY("LiveView.Password:")));
    btnOk->setText(Tr(LANGKEY("LiveView.Ok")));
    btnCancel->setText(Tr(LANGKEY("LiveView.Cancel")));
    ShowWrongPassword(false);
    setModal(true);
    adjustSize();
    // Sets a least width after fitting to the content: a fitted width of 280 becomes 340, while
    // 420 stays.
    resize(qMax(width(), 340), height());
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Empties the field also when the dialog was cancelled and TakePassword never ran; the child
// widgets still exist at this point.
CDecodePasswordDialog::~CDecodePasswordDialog()
{
    linePassword->clear();
}

void CDecodePasswordDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CDecodePasswordDialog"));
    auto* column = new QVBoxLayout(central);
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    labQuestion = new QLabel(central);
    labQuestion->setObjectName(QStringLiteral("labQuestion"));
    labQuestion->setMinimumHeight(23);
    column->addWidget(labQuestion);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    labPassword = new QLabel(central);
    labPassword->setObjectName(QStringLiteral("labPassword"));
    row->addWidget(labPassword);
    linePassword = new QLineEdit(central);
    linePassword->setObjectName(QStringLiteral("linePassword"));
    linePassword->setEchoMode(QLineEdit::Password);
    linePassword->setMinimumSize(180, 23);
    row->addWidget(linePassword, 1);
    column->addLayout(row);
    labHint = new QLabel(central);
    labHint->setObjectName(QStringLiteral("labHint"));
    labHint->setStyleSheet(QStringLiteral("color:red;"));
    labHint->setText(Tr(LANGKEY("LiveView.Wrong password, please try again.")));
    // The hint needs its text by now, because that text is passed on here.
    DialogForm::KeepHintRoom(labHint, {labHint->text()});
    column->addWidget(labHint);
    column->addLayout(DialogForm::OkCancelRow(central, btnOk, btnCancel));
    btnOk->setDefault(true);
}

void CDecodePasswordDialog::ShowWrongPassword(bool wrong)
{
    labHint->setVisible(wrong);
}

// Copies the text before clearing the field, so a second call without new typing returns an empty
// string.
QString CDecodePasswordDialog::TakePassword()
{
    const QString password = linePassword->text();
    linePassword->clear();
    return password;
}
