#include "CVideoGroupAddDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CLiveViewHost.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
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
    m_labName->setText(Tr(LANGKEY("LiveView.Groud Name:")));
    m_btnAdd->setText(Tr(LANGKEY("LiveView.Add")));
    m_btnSaveAdd->setText(Tr(LANGKEY("LiveView.Save Add Cantinue")));
    m_btnCancel->setText(Tr(LANGKEY("LiveView.Cancel")));
    connect(m_btnAdd, &QPushButton::clicked, this, &CVideoGroupAddDialog::slot_btnAdd_click);
    connect(m_btnSaveAdd, &QPushButton::clicked, this, &CVideoGroupAddDialog::slot_btnSaveAdd_click);
    connect(m_btnCancel, &QPushButton::clicked, this, &CVideoGroupAddDialog::slot_btnCancel_click);
}

void CVideoGroupAddDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CVideoGroupAddDialog"));
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(11, 6, 11, 6);
    m_labName = new QLabel(central);
    m_labName->setObjectName(QStringLiteral("labName"));
    m_editName = new QLineEdit(central);
    m_editName->setObjectName(QStringLiteral("lineName"));
    m_editName->setMinimumHeight(23);
    m_labHint = new QLabel(central);
    m_labHint->setObjectName(QStringLiteral("labHint"));
    grid->addWidget(m_labName, 0, 0);
    grid->addWidget(m_editName, 0, 1);
    grid->addWidget(m_labHint, 1, 0, 1, 2);
    auto* row = new QHBoxLayout();
    row->addStretch();
    m_btnAdd = new QPushButton(central);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnSaveAdd = new QPushButton(central);
    m_btnSaveAdd->setObjectName(QStringLiteral("btnSaveAdd"));
    m_btnCancel = new QPushButton(central);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {m_btnAdd, m_btnSaveAdd, m_btnCancel}) {
        button->setMinimumSize(75, 23);
        row->addWidget(button);
    }
    grid->addLayout(row, 2, 0, 1, 2);
}

void CVideoGroupAddDialog::SetRenameMode()
{
    m_rename = true;
    SetTitle(Tr(LANGKEY("LiveView.Rename")));
    m_btnSaveAdd->hide();
}

bool CVideoGroupAddDialog::Apply()
{
    const QString name = m_editName->text().trimmed();
    if (name.isEmpty()) {
        m_labHint->setText(Tr(LANGKEY("LiveView.Place input a Groud Name.")));
        return false;
    }
    m_labHint->clear();
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return true;
    const QByteArray utf8 = name.toUtf8();
    if (m_rename) {
        ORG_INFO org;
        if (COrgDataStore::GetInstance()->GetOrgInfo(m_nGroupID, org) != 0)
            return true;
        store::CopyTextField(org.OrgName, utf8.constData());
        host->EditGroupOrg(org);
        return true;
    }
    ORG_INFO org;
    org.OrgID = 0;
    org.OrgType = 0;
    store::CopyTextField(org.OrgName, utf8.constData());
    host->AddGroupOrg(org);
    return true;
}

void CVideoGroupAddDialog::slot_btnAdd_click()
{
    if (Apply())
        accept();
}

void CVideoGroupAddDialog::slot_btnSaveAdd_click()
{
    if (Apply())
        m_editName->clear();
}

void CVideoGroupAddDialog::slot_btnCancel_click()
{
    reject();
}
