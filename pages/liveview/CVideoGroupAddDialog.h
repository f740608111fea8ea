#pragma once
// The group dialog of the organisation tree: adds a device group under the root organisation, or,
// in rename mode, renames the group named by m_nGroupID. The main window's group services do the work.

#include "widgets/CTitleDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CVideoGroupAddDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CVideoGroupAddDialog(QWidget* parent = nullptr);

    void SetRenameMode();
    QLineEdit* NameEdit() const { return m_editName; }
    QLabel* HintLabel() const { return m_labHint; }

    int m_nGroupID = 0;

private slots:
    void slot_btnAdd_click();
    void slot_btnSaveAdd_click();
    void slot_btnCancel_click();

private:
    void BuildForm(QDialog* content);
    // False, with the hint shown, when the name is empty.
    bool Apply();

    bool m_rename = false;
    QLabel* m_labName = nullptr;
    QLineEdit* m_editName = nullptr;
    QLabel* m_labHint = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnSaveAdd = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
