#include "CUserPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>
#include <vector>

#include "CConfigureText.h"
#include "CDeviceAccess.h"
#include "CFixedText.h"
#include "ConfigureCodes.h"

using namespace configure;

namespace {

const char* TextAt(const std::vector<char>& bytes, size_t at)
{
    return bytes.data() + at;
}

}  // namespace

CUserPage::CUserPage(QWidget* parent)
    : CConfigurePage(parent, false), m_accounts(new QTableWidget(0, 2, this)), m_name(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_group(new QComboBox(this)),
      m_add(new QPushButton(CConfigureText::Get("Add"), this)),
      m_delete(new QPushButton(CConfigureText::Get("Delete"), this))
{
    m_accounts->setHorizontalHeaderLabels({CConfigureText::Get("User name"), CConfigureText::Get("Group")});
    m_accounts->horizontalHeader()->setStretchLastSection(true);
    m_accounts->verticalHeader()->hide();
    m_accounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_accounts->setSelectionMode(QAbstractItemView::SingleSelection);
    m_accounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_name->setMaxLength(int(kTextBytes) - 1);
    m_password->setMaxLength(int(kTextBytes) - 1);
    m_password->setEchoMode(QLineEdit::Password);
    m_group->addItem("administrator");
    m_group->addItem("user");
    Form()->addWidget(m_accounts);
    auto* form = new QFormLayout;
    form->addRow(CConfigureText::Get("User name"), m_name);
    form->addRow(CConfigureText::Get("Password"), m_password);
    form->addRow(CConfigureText::Get("Group"), m_group);
    Form()->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    Form()->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &CUserPage::slot_Add);
    connect(m_delete, &QPushButton::clicked, this, &CUserPage::slot_Delete);
}

bool CUserPage::Load()
{
    std::vector<char> table(kUserTableBytes, 0);
    m_accounts->setRowCount(0);
    if (!CDeviceAccess::Get().Read(kUserTable, -1, table.data()))
        return false;
    int32_t count = 0;
    std::memcpy(&count, table.data() + kAccountCountAt, 4);
    count = qBound(0, count, kMaxAccounts);
    m_accounts->setRowCount(count);
    for (int a = 0; a < count; ++a) {
        const size_t account = kAccountsAt + size_t(a) * kAccountBytes;
        m_accounts->setItem(a, 0, new QTableWidgetItem(FieldText(TextAt(table, account + kAccountName), kTextBytes)));
        m_accounts->setItem(a, 1, new QTableWidgetItem(FieldText(TextAt(table, account + kAccountGroup), kTextBytes)));
    }
    return true;
}

void CUserPage::Finish(bool written)
{
    if (!written) {
        ShowStatus(CConfigureText::Get("The device did not take the settings."), true);
        return;
    }
    Reload();
    if (!Status()->property("failed").toBool())
        ShowStatus(CConfigureText::Get("Saved."), false);
}

void CUserPage::slot_Add()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    std::vector<char> account(kAccountBytes, 0);
    PutFieldText(account.data() + kAccountName, kTextBytes, name);
    PutFieldText(account.data() + kAccountPassword, kTextBytes, m_password->text());
    PutFieldText(account.data() + kAccountGroup, kTextBytes, m_group->currentText());
    const bool written = CDeviceAccess::Get().Write(kAddUser, -1, account.data());
    if (written) {
        m_name->clear();
        m_password->clear();
    }
    Finish(written);
}

void CUserPage::slot_Delete()
{
    const int row = m_accounts->currentRow();
    if (row < 0 || !m_accounts->item(row, 0))
        return;
    std::vector<char> account(kAccountBytes, 0);
    PutFieldText(account.data() + kAccountName, kTextBytes, m_accounts->item(row, 0)->text());
    Finish(CDeviceAccess::Get().Write(kDeleteUser, -1, account.data()));
}
