#pragma once
// Asks where the device list backup is written: a path typed or chosen with the save chooser.

#include <QString>

#include "widgets/CTitleDialog.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

class CDeviceExport : public CTitleDialog {
    Q_OBJECT
public:
    explicit CDeviceExport(QWidget* parent = nullptr);
    QString GetFilePath() const;

    // The form, for tests and screenshots.
    QTabWidget* tabDeviceExport = nullptr;
    QLineEdit* lineLocalPath = nullptr;
    QPushButton* butFile = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnCancel = nullptr;

private slots:
    void butFile_click();
    void btnBackup_click();
    void btnCancel_click();
};
