/*
 * Offers two sources on two tabs and closes with the user's entries, without loading anything
 * itself. After an accepted run the caller first asks for the tab index, then reads the getters
 * that belong to that tab. The fields of the other tab stay readable but play no part in the
 * choice.
 */
#include "CDeviceImport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CDeviceTexts.h"
#include "widgets/CFileLineEdit.h"
#include "widgets/CSkinStyleSheet.h"

using devices_text::GetString;

CDeviceImport::CDeviceImport(QWidget* parent) : CTitleDialog(parent, true)
{
    // Has no parent yet; it joins the dialog when it is added to the content layout below.
    auto* content = new QDialog;
    content->setObjectName(QStringLiteral("CDeviceImportClass"));
    content->setMinimumSize(419, 208);
    content->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicessheet.qss")));
    tabDeviceImport = new QTabWidget(content);
    tabDeviceImport->setObjectName(QStringLiteral("tabDeviceImport"));
    tabDeviceImport->setGeometry(20, 10, 381, 161);
    auto* local = new QWidget;
    local->setObjectName(QStringLiteral("Local"));
    auto* labLocalPath = new QLabel(GetString("Device.Local Path:"), local);
    labLocalPath->setGeometry(20, 50, 80, 28);
    lineLocalPath = new CFileLineEdit(local);
    lineLocalPath->setObjectName(QStringLiteral("lineLocalPath"));
    lineLocalPath->setGeometry(100, 50, 261, 28);
    // Sets the kind of file this field is for; the path itself comes back as plain text through
    // GetFilePath.
    lineLocalPath->m_nMode = CFileLineEdit::kXmlFile;
    // A path may be typed or pasted as well as chosen.
    lineLocalPath->setFocusPolicy(Qt::StrongFocus);
    tabDeviceImport->addTab(local, GetString("Device.Local"));
    auto* cloud = new QWidget;
    cloud->setObjectName(QStringLiteral("P2P"));
    auto* labUserName = new QLabel(GetString("Device.User Name:"), cloud);
    labUserName->setGeometry(20, 29, 80, 28);
    lineUserName = new QLineEdit(cloud);
    lineUserName->setObjectName(QStringLiteral("lineUserName"));
    lineUserName->setGeometry(100, 29, 221, 28);
    auto* labPassword = new QLabel(GetString("Device.Password:"), cloud);
    labPassword->setGeometry(20, 70, 80, 28);
    linePassword = new QLineEdit(cloud);
    linePassword->setObjectName(QStringLiteral("linePassword"));
    linePassword->setGeometry(100, 70, 221, 28);
    linePassword->setEchoMode(QLineEdit::Password);
    // The order of the two addTab calls fixes the numbers GetTabIndex returns: 0 for the file, 1
    // for the account. A page put in front of them would shift both and mislead the caller.
    tabDeviceImport->addTab(cloud, GetString("Device.P2P"));
    tabDeviceImport->setCurrentIndex(0);
    btnImport = new QPushButton(GetString("Device.Import"), content);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setGeometry(230, 180, 75, 23);
    btnCancel = new QPushButton(GetString("Device.Cancel"), content);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(320, 180, 75, 23);
    ContentLayout()->addWidget(content);
    SetTitle(GetString("Device.Device Import"));
    // The slots are found by their names at run time, so a renamed slot still builds but leaves
    // its button dead until this text is changed as well.
    connect(btnImport, SIGNAL(clicked()), this, SLOT(btnImport_click()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
}

int CDeviceImport::GetTabIndex() const
{
    return tabDeviceImport->currentIndex();
}

QString CDeviceImport::GetFilePath() const
{
    return lineLocalPath->text();
}

QString CDeviceImport::GetUserName() const
{
    return lineUserName->text();
}

QString CDeviceImport::GetPassword() const
{
    return linePassword->text();
}

void CDeviceImport::btnImport_click()
{
    // Neither tab is checked before closing; an empty path, user name or password reaches the
    // caller as an empty string.
    accept();
}

void CDeviceImport::btnCancel_click()
{
    reject();
}
