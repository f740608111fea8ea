/*
 * Builds a small form with one path field and leaves the writing of the backup to the caller. The
 * path gets into the field by typing or through the save chooser, and the field's text is the
 * dialog's one result. The caller runs the dialog and asks for the path once it was accepted.
 */
#include "CDeviceExport.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CDeviceTexts.h"
#include "app/CGlobalContext.h"
#include "widgets/CSkinStyleSheet.h"

using devices_text::GetString;

CDeviceExport::CDeviceExport(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* content = new QDialog;
    content->setObjectName(QStringLiteral("CDeviceExportClass"));
    content->setMinimumSize(421, 213);
    content->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicessheet.qss")));
    tabDeviceExport = new QTabWidget(content);
    tabDeviceExport->setObjectName(QStringLiteral("tabDeviceExport"));
    tabDeviceExport->setGeometry(20, 10, 381, 161);
    // Created without a parent, since addTab below hands the page to the tab widget.
    auto* local = new QWidget;
    local->setObjectName(QStringLiteral("Local"));
    auto* labLocalPath = new QLabel(GetString("Device.Local Path:"), local);
    labLocalPath->setGeometry(20, 50, 80, 28);
    lineLocalPath = new QLineEdit(local);
    lineLocalPath->setObjectName(QStringLiteral("lineLocalPath"));
    lineLocalPath->setGeometry(100, 50, 261, 28);
    // Made after the edit under the same parent, so it is stacked above the edit's right end: it
    // covers x 333 to 359 of a field that spans 100 to 361.
    butFile = new QPushButton(local);
    butFile->setObjectName(QStringLiteral("butFile"));
    butFile->setGeometry(333, 51, 26, 26);
    const QString picture = CGlobalContext::GetInstance()->ResourcePath + QStringLiteral("/Dialog/file.png");
    butFile->setIcon(QIcon(picture));
    butFile->setStyleSheet(QStringLiteral("border-image: url(") + picture +
                           QStringLiteral(");border: 0px solid;padding:0px"));
    // Reserves the button's 26 pixels at the right, so that a long path does not run on beneath
    // it.
    lineLocalPath->setTextMargins(0, 0, butFile->width(), 0);
    tabDeviceExport->addTab(local, GetString("Device.Device Export"));
    btnBackup = new QPushButton(GetString("Device.Back up"), content);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnBackup->setGeometry(220, 180, 75, 23);
    btnCancel = new QPushButton(GetString("Device.Cancel"), content);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(320, 180, 75, 23);
    ContentLayout()->addWidget(content);
    SetTitle(GetString("Device.Device Export"));
    connect(butFile, SIGNAL(clicked()), this, SLOT(butFile_click()));
    connect(btnBackup, SIGNAL(clicked()), this, SLOT(btnBackup_click()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
}

QString CDeviceExport::GetFilePath() const
{
    return lineLocalPath->text();
}

void CDeviceExport::butFile_click()
{
    const QString path = QFileDialog::getSaveFileName(this, GetString("save"), QStringLiteral("device"),
                                                      GetString("XML Files (*.xml)"));
    // A cancelled chooser returns an empty string; the path entered earlier then stays.
    if (!path.isEmpty())
        lineLocalPath->setText(path);
}

void CDeviceExport::btnBackup_click()
{
    // Accepts with whatever the field holds, so the caller must be ready for an empty path.
    accept();
}

void CDeviceExport::btnCancel_click()
{
    reject();
}
