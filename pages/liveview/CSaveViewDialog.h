#pragma once
// Asks for the name and the view group of a new saved view. The live view page stores the view
// itself once the dialog was accepted.

#include <QString>

#include "widgets/CTitleDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSaveViewDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CSaveViewDialog(QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_lineName; }
    QComboBox* GroupList() const { return m_cmbGroup; }
    QLabel* HintLabel() const { return m_labHint; }

    // Valid after an accepted exec.
    QString m_strViewName;
    QString m_strGroupID;

public slots:
    void btnOk_click();
    void btnCancel_click();

private:
    void BuildForm(QDialog* content);
    void FillGroups();
    void ShowHint(const char* key);

    QLabel* m_labName = nullptr;
    QLineEdit* m_lineName = nullptr;
    QLabel* m_labHint = nullptr;
    QLabel* m_labGroup = nullptr;
    QComboBox* m_cmbGroup = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
