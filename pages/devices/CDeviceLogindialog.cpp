/*
 * Collects one set of login data and keeps it in public members for the caller. The constructor
 * builds the form, fills both combo boxes and only then applies the defaults, which depend on the
 * device type. OK checks the user name and copies the fields into the members before it accepts.
 * Cancel, or a refused OK, leaves the members as they were.
 */
#include "CDeviceLogindialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CDeviceCombos.h"
#include "CDeviceTexts.h"
#include "app/CGlobalContext.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/DialogForm.h"

using devices_text::GetString;

CDeviceLogindialog::CDeviceLogindialog(QWidget* parent, int devType) : CTitleDialog(parent, true)
{
    auto* content = new QDialog;
    BuildForm(content);
    content->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicessheet.qss")));
    ContentLayout()->addWidget(content);
    SetTitle(GetString("Device.Login information"));
    labHintUserName->hide();
    CDeviceCombos::FillGroups(cmbGroup, 0, true);
    // The stored numbers, not the rows, end up in m_nNetMode: Multicast stands in row 1 but yields
    // 2.
    CDeviceCombos::AddItem(cmbMode, GetString("Device.Unicast"), 0);
    CDeviceCombos::AddItem(cmbMode, GetString("Device.Multicast"), 2);
    ApplyDefaults(devType);
    resize(250, 150);
    connect(btnOk, SIGNAL(clicked()), this, SLOT(btnOk_click()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
}

void CDeviceLogindialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CDeviceLogindialog"));
    auto* body = new QVBoxLayout(central);
    body->setSpacing(6);
    body->setContentsMargins(9, 9, 9, 9);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setContentsMargins(10, 10, 10, 10);
    body->addLayout(grid);
    // Returns the label so that a caller can keep it, as is done for the mode row, whose label
    // must be hidden together with its box.
    auto label = [&](const char* key, int row) {
        auto* l = new QLabel(GetString(key), central);
        l->setMinimumHeight(23);
        grid->addWidget(l, row, 0);
        return l;
    };
    auto sized = [](QWidget* w) {
        w->setMinimumSize(130, 23);
        return w;
    };
    label(LANGKEY("Device.User name:"), 0);
    grid->addWidget(sized(lineUserName = new QLineEdit(central)), 0, 1);
    labHintUserName = new QLabel(central);
    labHintUserName->setStyleSheet(QStringLiteral("color:red;"));
    // The hint has a grid row of its own beneath the user name, so the rows below it start at 2.
    grid->addWidget(labHintUserName, 1, 1);
    label(LANGKEY("Device.Password:"), 2);
    grid->addWidget(sized(linePassword = new QLineEdit(central)), 2, 1);
    linePassword->setEchoMode(QLineEdit::Password);
    label(LANGKEY("Device.Group Name:"), 3);
    grid->addWidget(sized(cmbGroup = new QComboBox(central)), 3, 1);
    labMode = label(LANGKEY("Device.Mode"), 4);
    grid->addWidget(sized(cmbMode = new QComboBox(central)), 4, 1);
    for (QComboBox* box : {cmbGroup, cmbMode})
        CDeviceCombos::Prepare(box);
    // Supplies both buttons, so their texts can be set, and the constructor can connect them, only
    // after this call.
    body->addLayout(DialogForm::OkCancelRow(central, btnOk, btnCancel));
    btnOk->setText(GetString("Device.Ok"));
    btnCancel->setText(GetString("Device.Cancel"));
    lineUserName->setObjectName(QStringLiteral("lineUserName"));
    linePassword->setObjectName(QStringLiteral("linePassword"));
}

void CDeviceLogindialog::ApplyDefaults(int devType)
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    if (!context->AutoFill)
        return;
    lineUserName->setText(context->UserName);
    // Types 2 and 9 get the separate camera password and keep the mode row. For type 1, say, the
    // general password is filled in and the row is hidden; its box still holds Unicast as the
    // first item, so OK then reports mode 0.
    const bool camera = devType == 2 || devType == 9;
    linePassword->setText(camera ? context->IPCPassword : context->PassWord);
    labMode->setVisible(camera);
    cmbMode->setVisible(camera);
}

void CDeviceLogindialog::btnOk_click()
{
    // Only the user name is required; an empty password is accepted. The dialog stays open with
    // the hint shown, and the user can correct the entry.
    if (lineUserName->text().isEmpty()) {
        labHintUserName->setText(GetString("Device.Please input a user name!"));
        labHintUserName->show();
        return;
    }
    m_strUserName = lineUserName->text();
    m_strPassWord = linePassword->text();
    // CurrentData gives 0 when nothing is selected, which means Unicast here and the root group in
    // the next line.
    m_nNetMode = int(CDeviceCombos::CurrentData(cmbMode));
    m_nOrgID = int(CDeviceCombos::CurrentData(cmbGroup));
    accept();
}

void CDeviceLogindialog::btnCancel_click()
{
    reject();
}
