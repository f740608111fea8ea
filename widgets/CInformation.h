#pragma once
// The client's modal message box: a warning (or information) icon, a wrapped message, OK and on request Cancel.
// exec() gives 1 after OK only.

#include "widgets/CTitleDialog.h"

class QLabel;
class QPushButton;

class CInformation : public CTitleDialog {
    Q_OBJECT
public:
    explicit CInformation(QWidget* parent = nullptr);

    void SetText(const QString& text);
    void ShowCancelButton();
    // A message that something went well: the information icon instead of the warning.
    void ShowAsInformation();

private slots:
    void btnOk_click();
    void btnCancel_click();

private:
    void BuildForm(QDialog* content);

    QLabel* m_labPix = nullptr;
    QLabel* m_labText = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
