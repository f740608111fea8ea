/*
 * Asks the user for a view name and a group, and hands both back as strings once the input passes
 * its checks. The constructor builds the form, fills the group list from XMLViewInfo and connects
 * the buttons. OK either shows a red hint and keeps the dialog open, or stores the name and group
 * id in members and accepts. Nothing is written to the store here, so saving is left to the
 * caller.
 */
#include "CSaveViewDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CInitLanguage.h"
#include "store/XMLViewInfo.h"
#include "widgets/ComboEditor.h"
#include "widgets/DialogForm.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}   // namespace

CSaveViewDialog::CSaveViewDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* content = new QDialog;
    // Creates the labels and both buttons, so it has to run before the texts and connections below
    // use those pointers.
    BuildForm(content);
    ContentLayout()->addWidget(content);
    SetTitle(Tr(LANGKEY("LiveView.Save View")));
    m_labName->setText(Tr(LANGKEY("LiveView.View Name:")));
    m_labGroup->setText(Tr(LANGKEY("LiveView.View Group:")));
    // Must come before FillGroups, which shows the hint again when there are no groups; hiding it
    // afterwards would lose that message.
    m_labHint->hide();
    FillGroups();
    m_btnOk->setText(Tr(LANGKEY("LiveView.Ok")));
    m_btnCancel->setText(Tr(LANGKEY("LiveView.Cancel")));
    resize(263, 130);
    connect(m_btnOk, &QPushButton::clicked, this, &CSaveViewDialog::btnOk_click);
    connect(m_btnCancel, &QPushButton::clicked, this, &CSaveViewDialog::btnCancel_click);
}

void CSaveViewDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CSaveViewDialog"));
    auto* column = new QVBoxLayout(central);
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    grid->setContentsMargins(20, 0, 20, 0);
    m_labName = new QLabel(central);
    m_labName->setObjectName(QStringLiteral("labName"));
    m_lineName = new QLineEdit(central);
    m_lineName->setObjectName(QStringLiteral("lineName"));
    m_lineName->setMinimumHeight(23);
    m_labHint = new QLabel(central);
    m_labHint->setObjectName(QStringLiteral("labHint"));
    m_labHint->setStyleSheet(QStringLiteral("color:red;"));
    // Lists the same three texts that ShowHint is given in this class; a new hint belongs here
    // too.
    DialogForm::KeepHintRoom(m_labHint, {Tr(LANGKEY("LiveView.Please create a view group!")),
                                         Tr(LANGKEY("LiveView.Please input a view name!")),
                                         Tr(LANGKEY("LiveView.View name existed."))});
    m_labGroup = new QLabel(central);
    m_labGroup->setObjectName(QStringLiteral("labGroup"));
    m_cmbGroup = new QComboBox(central);
    m_cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    grid->addWidget(m_labName, 0, 0);
    grid->addWidget(m_lineName, 0, 1);
    grid->addWidget(m_labHint, 1, 1);
    grid->addWidget(m_labGroup, 2, 0);
    grid->addWidget(m_cmbGroup, 2, 1);
    column->addLayout(grid);
    column->addLayout(DialogForm::OkCancelRow(central, m_btnOk, m_btnCancel));
}

void CSaveViewDialog::FillGroups()
{
    m_cmbGroup->setIconSize(QSize(1, 24));
    // Keyed by group id as text, so entries are added in string order: "10" comes before "2".
    QMap<QString, QString> groups;
    XMLViewInfo::GetGroups(groups);
    if (groups.isEmpty())
        ShowHint(LANGKEY("LiveView.Please create a view group!"));
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        ComboEditor::AddEntry(m_cmbGroup, it.value(), it.key().toInt());
}

// Takes the untranslated key, not the finished text, and replaces whatever hint was showing.
void CSaveViewDialog::ShowHint(const char* key)
{
    m_labHint->setText(Tr(key));
    m_labHint->show();
}

void CSaveViewDialog::btnOk_click()
{
    const QString name = m_lineName->text();
    if (name.isEmpty()) {
        ShowHint(LANGKEY("LiveView.Please input a view name!"));
        return;
    }
    if (XMLViewInfo::HasViewName(name)) {
        ShowHint(LANGKEY("LiveView.View name existed."));
        return;
    }
    // Both results are set before accept() ends the dialog, and a rejected name leaves them
    // untouched.
    m_strViewName = name;
    // Turns the entry's number back into text, so a group with key "7" is held as 7 and returned
    // as "7".
    m_strGroupID = QString::number(m_cmbGroup->currentData().toInt());
    accept();
}

void CSaveViewDialog::btnCancel_click()
{
    reject();
}
