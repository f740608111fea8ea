#pragma once
// The name dialog of the live view: adds a device group under the root organisation or a view group,
// or, in rename mode, renames the device group, view group or saved view named by m_nID. Device groups
// go through the main window's group services, view groups and views into viewinfo.xml.

#include "widgets/CTitleDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CVideoGroupAddDialog : public CTitleDialog {
    Q_OBJECT
public:
    enum Kind { kDeviceGroup = 0, kViewGroup = 1, kView = 2 };

    explicit CVideoGroupAddDialog(QWidget* parent = nullptr);

    void SetGroupKind(int kind) { m_nGroupKind = kind; }
    void SetRenameMode();
    bool IsAddMode() const { return m_bAddMode; }
    QLineEdit* NameEdit() const { return m_lineGroudName; }
    QLabel* HintLabel() const { return m_labHint; }
    QPushButton* SaveContinueButton() const { return m_btnSaveContinue; }
    QPushButton* OkButton() const { return m_btnOk; }

    int m_nID = 0;

signals:
    // A view group was added, or a view group or view got its new name.
    void sig_updateView();

public slots:
    void slot_btnAdd();
    void slot_btnSave();
    void slot_btnCancel();

private:
    void BuildForm(QDialog* content);
    void ShowHint(const char* key);
    bool SaveAdd();
    bool SaveRename();

    bool m_bAddMode = true;
    int m_nGroupKind = kDeviceGroup;
    QLabel* m_labGroudName = nullptr;
    QLineEdit* m_lineGroudName = nullptr;
    QLabel* m_labHint = nullptr;
    QPushButton* m_btnSaveContinue = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
