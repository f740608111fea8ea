#pragma once
// The login information that every device of a batch of found devices receives: user name,
// password, group and, for IP cameras, the stream mode. The defaults come from the settings when
// their AutoFill switch is on. The dialog stores nothing; its caller copies the four results.

#include <QString>

#include "widgets/CTitleDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDeviceLogindialog : public CTitleDialog {
    Q_OBJECT
public:
    CDeviceLogindialog(QWidget* parent, int devType);

    // Valid after an accepted exec().
    QString m_strUserName;
    QString m_strPassWord;
    int m_nNetMode = 0;
    int m_nOrgID = 0;

    // The form, for tests and screenshots.
    QLineEdit* lineUserName = nullptr;
    QLineEdit* linePassword = nullptr;
    QLabel* labHintUserName = nullptr;
    QLabel* labMode = nullptr;
    QComboBox* cmbGroup = nullptr;
    QComboBox* cmbMode = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private slots:
    void btnOk_click();
    void btnCancel_click();

private:
    void BuildForm(QDialog* content);
    void ApplyDefaults(int devType);
};
