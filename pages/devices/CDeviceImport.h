#pragma once
// Asks what is imported: a device list file (tab 0), or the devices of an own cloud account by
// its user name and password (tab 1).

#include <QString>

#include "widgets/CTitleDialog.h"

class CFileLineEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CDeviceImport : public CTitleDialog {
    Q_OBJECT
public:
    explicit CDeviceImport(QWidget* parent = nullptr);
    int GetTabIndex() const;
    QString GetFilePath() const;
    QString GetUserName() const;
    QString GetPassword() const;

    // The form, for tests and screenshots.
    QTabWidget* tabDeviceImport = nullptr;
    CFileLineEdit* lineLocalPath = nullptr;
    QLineEdit* lineUserName = nullptr;
    QLineEdit* linePassword = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnCancel = nullptr;

private slots:
    void btnImport_click();
    void btnCancel_click();
};
