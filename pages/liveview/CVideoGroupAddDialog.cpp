/*
 * Takes a name and passes it on by kind: device groups to the live view host, view groups and
 * views to XMLViewInfo. The caller sets the kind and, for a rename, calls SetRenameMode and sets
 * m_nID before running the dialog. The Add button then runs SaveAdd or SaveRename, whose result
 * decides whether the dialog closes. sig_updateView is emitted only for changes made through
 * XMLViewInfo, and after them, so that receivers read the new data.
 */
#include "CVideoGroupAddDialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CLiveViewHost.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLViewInfo.h"
#include "widgets/DialogForm.h"

namespace {
QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}
}   // namespace

CVideoGroupAddDialog::CVideoGroupAddDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* content = new QDialog;
    BuildForm(content);
    ContentLayout()->addWidget(content);
    SetTitle(Tr(LANGKEY("LiveView.Add Group")));
    m_labGroudName->setText(Tr(LANGKEY("LiveView.Groud Name:")));
    m_labHint->hide();
    m_btnSaveContinue->setText(Tr(LANGKEY("LiveView.Save Add Cantinue")));
    // 130 pixels, or what a longer translation needs.
    m_btnSaveContinue->setFixedWidth(
        std::max(130, m_btnSaveContinue->fontMetrics().horizontalAdvance(m_btnSaveContinue->text()) + 24));
    m_btnOk->setText(Tr(LANGKEY("LiveView.Add")));
    m_btnCancel->setText(Tr(LANGKEY("LiveView.Cancel")));
    connect(m_btnSaveContinue, &QPushButton::clicked, this, &CVideoGroupAddDialog::slot_btnSave);
    connect(m_btnOk, &QPushButton::clicked, this, &CVideoGroupAddDialog::slot_btnAdd);
    connect(m_btnCancel, &QPushButton::clicked, this, &CVideoGroupAddDialog::slot_btnCancel);
}

void CVideoGroupAddDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CVideoGroupAddDialog"));
    auto* column = new QVBoxLayout(central);
    column->addStretch();
    auto* nameRow = new QHBoxLayout();
    nameRow->setContentsMargins(20, 0, 20, 0);
    m_labGroudName = new QLabel(central);
    m_labGroudName->setObjectName(QStringLiteral("labGroudName"));
    m_labGroudName->setFixedHeight(23);
    m_lineGroudName = new QLineEdit(central);
    m_lineGroudName->setObjectName(QStringLiteral("lineGroudName"));
    m_lineGroudName->setFixedHeight(23);
    nameRow->addWidget(m_labGroudName);
    nameRow->addWidget(m_lineGroudName);
    column->addLayout(nameRow);
    column->addStretch();
    m_labHint = new QLabel(central);
    m_labHint->setObjectName(QStringLiteral("labHint"));
    m_labHint->setStyleSheet(QStringLiteral("color:red;"));
    m_labHint->setAlignment(Qt::AlignCenter);
    m_labHint->setFixedHeight(23);
    // Lists the two texts that ShowHint displays; a further hint belongs in this list as well.
    DialogForm::KeepHintRoom(m_labHint, {Tr(LANGKEY("LiveView.Place input a Groud Name.")),
                                         Tr(LANGKEY("LiveView.Groud name existed."))});
    column->addWidget(m_labHint);
    column->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_btnSaveContinue = new QPushButton(central);
    m_btnSaveContinue->setObjectName(QStringLiteral("btnSaveContinue"));
    m_btnSaveContinue->setFixedSize(130, 23);
    m_btnOk = new QPushButton(central);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setFixedSize(75, 23);
    m_btnCancel = new QPushButton(central);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setFixedSize(75, 23);
    for (QPushButton* button : {m_btnSaveContinue, m_btnOk, m_btnCancel})
        buttons->addWidget(button);
    column->addLayout(buttons);
    column->addStretch();
}

// There is no way back to add mode, so a rename needs a dialog object of its own. The
// save-and-continue button is hidden because its slot adds in either mode.
void CVideoGroupAddDialog::SetRenameMode()
{
    m_bAddMode = false;
    SetTitle(Tr(LANGKEY("LiveView.Rename")));
    m_btnSaveContinue->hide();
}

void CVideoGroupAddDialog::ShowHint(const char* key)
{
    m_labHint->setText(Tr(key));
    m_labHint->show();
}

// True means the name was handed on and the dialog may close. Views cannot be added here: kView
// fails the second kind check and returns false.
bool CVideoGroupAddDialog::SaveAdd()
{
    const QString name = m_lineGroudName->text();
    if (name.isEmpty()) {
        ShowHint(LANGKEY("LiveView.Place input a Groud Name."));
        return false;
    }
    if (m_nGroupKind == kDeviceGroup) {
        ORG_INFO org;
        // The name field holds 63 bytes; a longer name loses whole characters at its end.
        store::CopyTextField(org.OrgName, name.toUtf8().constData());
        // Device groups are not part of the view store, so this branch hands the record to the
        // host and emits no sig_updateView.
        if (CLiveViewHost* host = CLiveViewHost::Get())
            host->AddGroupOrg(org);
        return true;
    }
    if (m_nGroupKind != kViewGroup)
        return false;
    // Checked before anything is stored, so a name already taken adds no second group and brings
    // up the hint instead.
    if (XMLViewInfo::HasGroupName(name)) {
        ShowHint(LANGKEY("LiveView.Groud name existed."));
        return false;
    }
    XMLViewInfo::AddGroup(name);
    emit sig_updateView();
    return true;
}

bool CVideoGroupAddDialog::SaveRename()
{
    const QString name = m_lineGroudName->text();
    if (name.isEmpty()) {
        ShowHint(LANGKEY("LiveView.Place input a Groud Name."));
        return false;
    }
    switch (m_nGroupKind) {
    case kDeviceGroup: {
        ORG_INFO org;
        // The stored record is loaded first, so that only OrgName changes and the other fields go
        // back as they were. A non-zero result ends the rename with the dialog still open.
        if (COrgDataStore::GetInstance()->GetOrgInfo(m_nID, org) != 0)
            return false;
        store::CopyTextField(org.OrgName, name.toUtf8().constData());
        if (CLiveViewHost* host = CLiveViewHost::Get())
            host->EditGroupOrg(org);
        return true;
    }
    case kViewGroup:
        // The id is a number in the dialog but text in the view store, so 7 is passed as the text
        // 7.
        XMLViewInfo::RenameGroup(QString::number(m_nID), name);
        emit sig_updateView();
        return true;
    case kView:
        XMLViewInfo::RenameView(QString::number(m_nID), name);
        emit sig_updateView();
        return true;
    default:
        return false;
    }
}

void CVideoGroupAddDialog::slot_btnAdd()
{
    // A false result keeps the dialog open and, for an empty or taken name, the hint visible.
    if (m_bAddMode ? SaveAdd() : SaveRename())
        close();
}

void CVideoGroupAddDialog::slot_btnSave()
{
    // Does not close the dialog, so several groups can be entered in a row.
    SaveAdd();
    m_lineGroudName->clear();
}

void CVideoGroupAddDialog::slot_btnCancel()
{
    close();
}
