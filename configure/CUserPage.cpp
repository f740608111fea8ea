/*
 * Lists the device's user accounts and adds or deletes one at a time. Load rebuilds the table from
 * the device's user table, while slot_Add and slot_Delete each send a single account record. Both
 * then go through Finish, which reads the list again, so the table shows what the device holds and
 * not what was asked for. The status label's "failed" property carries the outcome of that reading
 * back to the callers. The base page is told not to save, since each button writes at once.
 */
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
    // slot_Delete handles just the current row, so no more than one can be selected.
    m_accounts->setSelectionMode(QAbstractItemView::SingleSelection);
    // The name in the table is what slot_Delete sends, so it must stay as the device gave it.
    m_accounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No cut while typing: a name or password too long for the device is refused with a message.
    m_password->setEchoMode(QLineEdit::Password);
    // Left untranslated on purpose of the record: the chosen text itself is written to the device
    // as the group.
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
    // Emptied before the read, so that a failure leaves no accounts of an earlier read in view.
    m_accounts->setRowCount(0);
    if (!CDeviceAccess::Get().Read(kUserTable, -1, table.data()))
        return false;
    int32_t count = 0;
    std::memcpy(&count, table.data() + kAccountCountAt, 4);
    // The count comes from the device. The limit keeps the loop's offsets within the accounts the
    // table has room for, and a negative count becomes 0.
    count = qBound(0, count, kMaxAccounts);
    m_accounts->setRowCount(count);
    for (int a = 0; a < count; ++a) {
        // Accounts lie one after another: number 2 starts 2 * kAccountBytes after kAccountsAt.
        const size_t account = kAccountsAt + size_t(a) * kAccountBytes;
        m_accounts->setItem(a, 0, new QTableWidgetItem(FieldText(TextAt(table, account + kAccountName), kTextBytes)));
        m_accounts->setItem(a, 1, new QTableWidgetItem(FieldText(TextAt(table, account + kAccountGroup), kTextBytes)));
    }
    return true;
}

// Ends an add or delete. A refused write leaves the table alone; an accepted one reloads it, and
// "Saved." appears only if that read succeeded, so that its error message is not covered.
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

QString CUserPage::AddProblem(const QString& name, const QString& password) const
{
    // One byte of the field is kept for the closing NUL. The limit counts UTF-8 bytes, not
    // characters: "é" takes two. Refusing longer texts also means that PutFieldText never cuts
    // here, so the name read back can match the one typed.
    const int longest = int(kTextBytes) - 1;
    if (name.isEmpty())
        return CConfigureText::Get("Enter a user name.");
    if (name.toUtf8().size() > longest)
        return CConfigureText::Get("The user name is too long for the device (at most %1 bytes).").arg(longest);
    if (password.toUtf8().size() > longest)
        return CConfigureText::Get("The password is too long for the device (at most %1 bytes).").arg(longest);
    // Compares with the table as last read, without asking the device again.
    if (Lists(name))
        return CConfigureText::Get("The device already has a user of this name.");
    return QString();
}

// Looks for an exact match, upper and lower case included. slot_Add relies on it twice: before the
// write to refuse a duplicate, and after it to confirm the new account.
bool CUserPage::Lists(const QString& name) const
{
    for (int row = 0; row < m_accounts->rowCount(); ++row)
        if (m_accounts->item(row, 0) && m_accounts->item(row, 0)->text() == name)
            return true;
    return false;
}

void CUserPage::slot_Add()
{
    // The name loses outer spaces, while the password is taken exactly as typed.
    const QString name = m_name->text().trimmed();
    const QString problem = AddProblem(name, m_password->text());
    if (!problem.isEmpty()) {
        ShowStatus(problem, true);
        return;
    }
    // Zeroed, so that parts of the record not filled below are sent as zeros.
    std::vector<char> account(kAccountBytes, 0);
    PutFieldText(account.data() + kAccountName, kTextBytes, name);
    PutFieldText(account.data() + kAccountPassword, kTextBytes, m_password->text());
    PutFieldText(account.data() + kAccountGroup, kTextBytes, m_group->currentText());
    const bool written = CDeviceAccess::Get().Write(kAddUser, -1, account.data());
    // Must run before the check below, because it reloads the table that Lists searches.
    Finish(written);
    // A device that answers yes but lists no such user has not added it.
    if (written && !Status()->property("failed").toBool() && !Lists(name))
        ShowStatus(CConfigureText::Get("The device did not take the settings."), true);
    else if (written) {
        // The inputs are cleared once the write was accepted, even if the list could not be read
        // back. After a refusal, or when the name is absent from the new list, they stay for
        // another try.
        m_name->clear();
        m_password->clear();
    }
}

void CUserPage::slot_Delete()
{
    const int row = m_accounts->currentRow();
    // Without a current row there is nothing to delete, and the status line stays as it is.
    if (row < 0 || !m_accounts->item(row, 0))
        return;
    std::vector<char> account(kAccountBytes, 0);
    // Only the name is filled in; the password and group fields go out empty.
    PutFieldText(account.data() + kAccountName, kTextBytes, m_accounts->item(row, 0)->text());
    // The write happens before Finish is entered, so the name has been copied before the reload
    // replaces the table's items.
    Finish(CDeviceAccess::Get().Write(kDeleteUser, -1, account.data()));
}
