#pragma once
// The device's user accounts: the list, a new account, deleting the chosen one.

#include <QString>

#include "CConfigurePage.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CUserPage : public CConfigurePage {
    Q_OBJECT
public:
    explicit CUserPage(QWidget* parent = nullptr);
    QTableWidget* Accounts() const { return m_accounts; }
    QLineEdit* NewName() const { return m_name; }
    QLineEdit* NewPassword() const { return m_password; }
    QComboBox* NewGroup() const { return m_group; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }

public slots:
    void slot_Add();
    void slot_Delete();

protected:
    bool Load() override;

private:
    void Finish(bool written);
    // Why the account cannot be added as typed; empty when it can.
    QString AddProblem(const QString& name, const QString& password) const;
    bool Lists(const QString& name) const;

    QTableWidget* m_accounts;
    QLineEdit* m_name;
    QLineEdit* m_password;
    QComboBox* m_group;
    QPushButton* m_add;
    QPushButton* m_delete;
};
